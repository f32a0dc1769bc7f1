/*
 * Views a script value as a pointer and a byte count. A Buffer's bytes stay in its own storage, so
 * it must outlive this object and not be resized meanwhile.
 */
#include "script/extensions/crypt/byte-argument.hpp"

#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/runtime/value/variable-string.hpp"

namespace Nuvra::Script::Extension::Crypt {

ByteArgument::ByteArgument(Variable* value) {
    if (isVariable<VariableString>(value)) {
        text = value->toString();
        // The pointer comes from the member, because the String that toString returns ends with
        // its statement.
        bytes = reinterpret_cast<const unsigned char*>(text.data());
        count = text.length();
        return;
    }
    if (isVariable<Buffer::VariableBuffer>(value)) {
        const auto& buffer = static_cast<Buffer::VariableBuffer*>(value)->bytes;
        bytes = buffer.data;
        count = buffer.length;
    }
}

} // namespace Nuvra::Script::Extension::Crypt
