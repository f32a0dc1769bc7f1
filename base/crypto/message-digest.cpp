/*
 * Turns digest bytes into hexadecimal text through the digit writer that Buffer::toHex also uses.
 */
#include "base/crypto/message-digest.hpp"

#include "base/datastructures/hex-digits.hpp"

namespace Zelo::Kor::Crypto {

void bytesToHex(const std::uint8_t* bytes, std::size_t count, char* out) {
    DataStructures::writeHexDigits(bytes, count, out);
}

} // namespace Zelo::Kor::Crypto
