#pragma once

#include "script/runtime/value/variable.hpp"

#include <cstddef>

namespace Nuvra::Script::Extension::Crypt {

// A key or data argument: the bytes of a String or the used bytes of a Buffer. Any other value,
// or a Buffer without storage, is missing.
class ByteArgument {
public:
    explicit ByteArgument(Variable* value);

    bool isPresent() const { return bytes != nullptr; }
    const unsigned char* data() const { return bytes; }
    std::size_t length() const { return count; }

private:
    String text;
    const unsigned char* bytes = nullptr;
    std::size_t count = 0;
};

} // namespace Nuvra::Script::Extension::Crypt
