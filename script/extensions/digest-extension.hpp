#pragma once

#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <string>

// What the MD5, SHA256 and SHA512 extensions share: the digest of argument 0's bytes, as
// lower-case hexadecimal or as a buffer holding exactly the digest.
namespace Nuvra::Script::Extension {

template <class TDigest>
TPointer<Variable> digestHex(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(
        VariableString::newVariable(TDigest::hashToHex(argument(arguments, 0)->toString())));
}

template <class TDigest>
TPointer<Variable> digestToBuffer(VariableFunction*, Variable*, VariableArray* arguments) {
    constexpr auto size = static_cast<std::uint32_t>(TDigest::digestSize);
    const TPointer<Buffer::VariableBuffer> buffer(Buffer::VariableBuffer::newVariable(size));
    TDigest::hashToBytes(argument(arguments, 0)->toString(), buffer->bytes.data);
    buffer->bytes.length = size;
    return TPointer<Variable>(buffer.get());
}

// The entry of a digest extension named `name`, with its global object of that name.
template <class TDigest>
void initDigestExtension(ExecutiveX_* executive, ExecutiveExtension* record, const char* name) {
    nameExtension(record, name);
    executive->compileStringX("Script.requireExtension(\"Buffer\");");
    const std::string object(name);
    executive->compileStringX(("var " + object + "={};").c_str());
    executive->setFunction((object + ".hash(str)").c_str(), digestHex<TDigest>);
    executive->setFunction((object + ".hashToBuffer(str)").c_str(), digestToBuffer<TDigest>);
}

} // namespace Nuvra::Script::Extension
