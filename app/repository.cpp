/*
 * Loads the program's enciphered scripts and offers them to the script engine as native functions.
 * loadRepository deciphers the embedded public key, reads the file, checks its signature and only
 * then deciphers the record; executeRepository runs the resulting text. Paths are relative, so the
 * working directory set by registerRepositoryNatives must be in force before the first load.
 */
#include "app/repository.hpp"

#include "app/repository-file.hpp"
#include "app/repository-settings.hpp"
#include "base/crypto/password-cipher.hpp"
#include "base/system/shell-contents.hpp"
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/crypt/rsa-hybrid-record.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <string_view>

namespace Tavrin {

namespace {

using Nuvra::Script::TPointer;
using Nuvra::Script::Variable;
using Nuvra::Script::VariableArray;
using Nuvra::Script::VariableFunction;
using Nuvra::Script::Extension::Buffer::VariableBuffer;
using Zelo::Kor::DataStructures::Buffer;

// The view borrows the buffer's bytes, so it must not outlive the buffer or a resize of it.
std::string_view viewOf(const Buffer& buffer) {
    return {reinterpret_cast<const char*>(buffer.data), buffer.length};
}

bool publicKeyPem(Buffer& pem) {
    const auto password = repositoryPassword();
    const auto record = repositoryPublicKeyRecord();
    return Zelo::Kor::Crypto::passwordDecrypt(password.data(), password.size(), record.data(), record.size(),
                                              pem);
}

TPointer<Variable> bufferOf(std::span<const unsigned char> bytes) {
    return TPointer<Variable>(
        VariableBuffer::newVariableFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

TPointer<Variable> getPassword(VariableFunction*, Variable*, VariableArray*) {
    return bufferOf(repositoryPassword());
}

// Scripts get the record as it is stored, still enciphered; only publicKeyPem turns it into PEM
// text.
TPointer<Variable> getPublicKey(VariableFunction*, Variable*, VariableArray*) {
    return bufferOf(repositoryPublicKeyRecord());
}

// A script that cannot be loaded is no script error: the plain exception leaves the whole run,
// so no script catch can carry on without it.
TPointer<Variable> executeRepository(VariableFunction*, Variable*, VariableArray* arguments) {
    String text;
    if (!loadRepository(Nuvra::Script::Extension::argument(arguments, 0)->toString(), text)) {
        throw "execute-repository";
    }
    // The text takes the place of the name in the caller's own argument array, so
    // applyScriptExecute finds the source in slot 0 and later arguments keep their positions.
    arguments->index(0) = Nuvra::Script::VariableString::newVariable(text);
    Nuvra::Script::applyScriptExecute(arguments);
    return Nuvra::Script::Extension::undefinedResult();
}

} // namespace

String repositoryPath(const String& name) {
    String path("repository/");
    path += repositoryFileName(name);
    return path;
}

bool loadRepository(const String& name, String& text) {
    Buffer pem;
    Buffer file;
    // The key comes first: when it does not decipher, the file is not read at all.
    if (!publicKeyPem(pem) || !Zelo::Kor::System::Shell::fileGetContents(repositoryPath(name).data(), file)) {
        return false;
    }
    const auto recordLength = verifiedRecordLength(viewOf(pem), {file.data, file.length});
    Buffer script;
    // Only the verified front part is deciphered, so the trailing signature never reaches the
    // cipher.
    if (!recordLength || !Nuvra::Script::Extension::Crypt::cryptPublicDecrypt(file.data, *recordLength,
                                                                              script, pem.data, pem.length)) {
        return false;
    }
    // The caller's text is assigned only here; each failure above leaves it as it was.
    text = String(reinterpret_cast<const char*>(script.data), script.length);
    return true;
}

void bindRepositoryNatives(Nuvra::Script::ExecutiveX_* executive) {
    executive->setFunction("Application.getPassword()", getPassword);
    executive->setFunction("Application.getPublicKey()", getPublicKey);
    executive->setFunction("Application.executeRepository()", executeRepository);
}

} // namespace Tavrin
