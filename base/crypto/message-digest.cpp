#include "base/crypto/message-digest.hpp"

namespace Zelo::Kor::Crypto {

void bytesToHex(const std::uint8_t* bytes, std::size_t count, char* out) {
    static const char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
}

} // namespace Zelo::Kor::Crypto
