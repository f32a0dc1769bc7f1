// libFuzzer target: opens the input as an RSA hybrid record. The first byte chooses the key: a
// private key opening the rest as it stands, or the public key opening a record whose RSA block
// is a fixed one that does open (PKCS #1 type 1 padding is deterministic), so that the fuzzer
// reaches the password-cipher part behind it.

#include "script/extensions/crypt/rsa-hybrid-record.hpp"
#include "base/datastructures/buffer.hpp"
#include "script/extensions/openssl/rsa-key.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Nuvra::Script::Extension;

std::string fixture(const char* name) {
    std::ifstream input(std::string(TAVRIN_FIXTURES) + "/crypt/" + name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    if (text.empty()) {
        std::abort();
    }
    return text;
}

struct Keys {
    std::string privatePem = fixture("rsa-600.pem");
    std::string publicPem = fixture("rsa-600.pub.pem");
    std::vector<unsigned char> openingBlock;

    Keys() {
        const OpenSSL::KeyPointer key = OpenSSL::readRsaPrivateKey(privatePem.data(), privatePem.size());
        const std::vector<unsigned char> oneTimeKey(Crypt::oneTimeKeySize, 0x5a);
        openingBlock.resize(OpenSSL::rsaSize(key.get()));
        if (!OpenSSL::rsaApply(OpenSSL::RsaOperation::privateEncrypt, key.get(), oneTimeKey.data(),
                               oneTimeKey.size(), openingBlock.data(), openingBlock.size())) {
            std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Keys keys;
    if (size == 0) {
        return 0;
    }
    Zelo::Kor::DataStructures::Buffer out;
    if (data[0] & 1) {
        Crypt::cryptPrivateDecrypt(data + 1, size - 1, out, keys.privatePem.data(), keys.privatePem.size());
        return 0;
    }
    std::vector<unsigned char> record(keys.openingBlock);
    record.insert(record.end(), data + 1, data + size);
    Crypt::cryptPublicDecrypt(record.data(), record.size(), out, keys.publicPem.data(),
                              keys.publicPem.size());
    return 0;
}
