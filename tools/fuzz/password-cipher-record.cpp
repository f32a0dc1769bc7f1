// libFuzzer target: the password-cipher record reader. An even first byte opens the rest as a
// record; an odd one seals the rest and checks that it opens to the same bytes.

#include "base/crypto/password-cipher.hpp"
#include "base/datastructures/buffer.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char key[] = "fuzz key";

void roundTrip(const std::uint8_t* data, std::size_t size) {
    Zelo::Kor::DataStructures::Buffer record, opened;
    if (Zelo::Kor::Crypto::passwordEncrypt(key, sizeof key, data, size, record, 1234567890123ull) == 0) {
        return;
    }
    if (!Zelo::Kor::Crypto::passwordDecrypt(key, sizeof key, record.data, record.length, opened) ||
        opened.length != size || (size != 0 && std::memcmp(opened.data, data, size) != 0)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if (data[0] & 1) {
        roundTrip(data + 1, size - 1);
        return 0;
    }
    Zelo::Kor::DataStructures::Buffer out;
    Zelo::Kor::Crypto::passwordDecrypt(key, sizeof key, data + 1, size - 1, out);
    return 0;
}
