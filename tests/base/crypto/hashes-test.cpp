/*
 * Checks the MD5, SHA-256 and SHA-512 classes against published vectors, standard examples and the
 * coreutils programs. The helpers take the hash class as a template parameter, so one file reader
 * and one comparison serve the different algorithms. A context goes through init, any number of
 * updates and finalize before its digest is read. Tests that read vector files are skipped when
 * the package is not installed, while the others carry or generate their own input. They also
 * cover input split into pieces, contexts copied midway and strings that hold NUL bytes.
 */
#include "base/crypto/md5.hpp"
#include "base/crypto/sha256.hpp"
#include "base/crypto/sha512.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace Zelo::Kor::Crypto;

namespace {

const char* const vectorRoot = "/usr/lib/python3/dist-packages/cryptography_vectors/hashes";

// Two digits make one byte, so "0a1b" gives 0x0a and 0x1b. The loop condition keeps a full pair in
// range: a lone last digit is dropped, and empty text gives no bytes.
std::vector<std::uint8_t> fromHex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

template <class THash> std::string hexDigest(const void* bytes, std::size_t count) {
    THash context;
    context.init();
    context.update(bytes, count);
    context.finalize();
    // The extra byte is for the terminating NUL, which the conversion to std::string on return
    // relies on.
    char hex[THash::hexSize + 1];
    context.getDigestHex(hex);
    return hex;
}

template <class THash> std::string hexDigest(const std::vector<std::uint8_t>& bytes) {
    return hexDigest<THash>(bytes.data(), bytes.size());
}

struct Vector {
    std::vector<std::uint8_t> message;
    // Kept as the file's hex text and compared directly with hexDigest, so the letter case has to
    // match too.
    std::string digest;
};

// Reads the "Len = / Msg = / MD =" records of the CAVP and RFC files; Len counts bits, so a
// zero length carries a placeholder message byte that is not part of the input.
std::vector<Vector> readVectors(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<Vector> vectors;
    std::string line;
    // These two outlive a pass of the loop because a record spans several lines: Len must come
    // before Msg, which is cut to that length, and MD completes the record.
    std::size_t bits = 0;
    std::vector<std::uint8_t> message;
    while (std::getline(in, line)) {
        // A file with CRLF line ends would otherwise leave a carriage return in the expected
        // digest and fail the comparison.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("Len = ", 0) == 0) {
            bits = std::stoul(line.substr(6));
        } else if (line.rfind("Msg = ", 0) == 0) {
            message = fromHex(line.substr(6));
            // For Len = 0, "Msg = 00" decodes to one byte and this removes it; for Len = 16 two
            // bytes stay.
            message.resize(bits / 8);
        } else if (line.rfind("MD = ", 0) == 0) {
            vectors.push_back({message, line.substr(5)});
        }
    }
    return vectors;
}

template <class THash> void checkVectorFile(const std::string& relative, std::size_t expectedCount) {
    std::filesystem::path file = std::filesystem::path(vectorRoot) / relative;
    // The skip returns from this helper only, not from the calling test, so a second call in the
    // same test still runs.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "published vectors not installed (python3-cryptography-vectors): " << file;
    auto vectors = readVectors(file);
    // An empty list would pass the loop below without a single comparison, so the count is checked
    // first.
    ASSERT_EQ(vectors.size(), expectedCount);
    for (const auto& vector : vectors)
        EXPECT_EQ(hexDigest<THash>(vector.message), vector.digest) << "length " << vector.message.size();
}

// The Monte Carlo test of the CAVP: each checkpoint is 1000 chained digests of the previous three.
template <class THash> void checkMonteCarlo(const std::string& relative) {
    std::filesystem::path file = std::filesystem::path(vectorRoot) / relative;
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "published vectors not installed (python3-cryptography-vectors): " << file;
    std::ifstream in(file);
    std::string line;
    std::vector<std::uint8_t> seed;
    int checkpoints = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("Seed = ", 0) == 0)
            seed = fromHex(line.substr(7));
        if (line.rfind("MD = ", 0) != 0)
            continue;
        // All three start as the seed, so the first input is the seed three times over, 96 bytes
        // for SHA-256.
        std::vector<std::uint8_t> a = seed, b = seed, c = seed;
        for (int i = 0; i < 1000; ++i) {
            std::vector<std::uint8_t> joined = a;
            joined.insert(joined.end(), b.begin(), b.end());
            joined.insert(joined.end(), c.begin(), c.end());
            std::vector<std::uint8_t> next(THash::digestSize);
            THash::hash(joined.data(), joined.size(), next.data());
            // The window slides by one digest: the oldest drops out and the newest ends in c. The
            // moves come after joined has been hashed, so nothing still needed is lost.
            a = std::move(b);
            b = std::move(c);
            c = std::move(next);
        }
        // The last digest seeds the next checkpoint, so an error in one carries into those that
        // follow.
        seed = c;
        // "MD = " takes five characters; the rest of the line must be exactly the hex digits.
        ASSERT_EQ(line.size() - 5, THash::hexSize);
        std::string digest(THash::hexSize, ' ');
        bytesToHex(c.data(), c.size(), digest.data());
        EXPECT_EQ(digest, line.substr(5)) << "checkpoint " << checkpoints;
        ++checkpoints;
    }
    EXPECT_EQ(checkpoints, 100);
}

} // namespace

TEST(Hashes, Rfc1321Suite) {
    checkVectorFile<MD5>("MD5/rfc-1321.txt", 7);
}
TEST(Hashes, Sha256ShortMessages) {
    checkVectorFile<SHA256>("SHA2/SHA256ShortMsg.rsp", 65);
}
TEST(Hashes, Sha256LongMessages) {
    checkVectorFile<SHA256>("SHA2/SHA256LongMsg.rsp", 64);
}

// SHA-256 runs on the processor's SHA extensions where it has them; the portable rounds must
// pass the same vectors.
struct PortableSha256 : Sha256Algorithm {
    // Hides the inherited compress, so a call made through this type reaches the portable rounds
    // whatever the processor offers.
    static void compress(Word* state, const std::uint8_t* blocks, std::size_t count) {
        compressPortable(state, blocks, count);
    }
};
using PortableSHA256 = TMessageDigest<PortableSha256>;

TEST(Hashes, Sha256PortableRounds) {
    checkVectorFile<PortableSHA256>("SHA2/SHA256ShortMsg.rsp", 65);
    checkVectorFile<PortableSHA256>("SHA2/SHA256LongMsg.rsp", 64);
}
TEST(Hashes, Sha512ShortMessages) {
    checkVectorFile<SHA512>("SHA2/SHA512ShortMsg.rsp", 129);
}
TEST(Hashes, Sha512LongMessages) {
    checkVectorFile<SHA512>("SHA2/SHA512LongMsg.rsp", 128);
}
TEST(Hashes, Sha256MonteCarlo) {
    checkMonteCarlo<SHA256>("SHA2/SHA256Monte.rsp");
}
TEST(Hashes, Sha512MonteCarlo) {
    checkMonteCarlo<SHA512>("SHA2/SHA512Monte.rsp");
}

// FIPS 180-4 example messages, kept here so the standard is checked even without the package.
TEST(Hashes, StandardExamples) {
    std::string abc = "abc";
    std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    std::string four =
        "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
        "lmnopqrsmnopqrstnopqrstu";
    EXPECT_EQ(hexDigest<MD5>(abc.data(), abc.size()), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(hexDigest<SHA256>(abc.data(), abc.size()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hexDigest<SHA256>(two.data(), two.size()),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(
        hexDigest<SHA512>(abc.data(), abc.size()),
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
        "454d4423643ce80e2a9ac94fa54ca49f");
    EXPECT_EQ(
        hexDigest<SHA512>(four.data(), four.size()),
        "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433a"
        "c7d329eeb6dd26545e96e55b874be909");
}

// Pieces of every size must give the digest of the whole, across the padding boundaries.
template <class THash> void checkPiecewise() {
    // The fixed seed gives the same message on each run, so a reported length and piece can be
    // reproduced.
    std::mt19937 random(7);
    std::vector<std::uint8_t> message(3 * THash::blockSize + 17);
    for (auto& byte : message)
        byte = static_cast<std::uint8_t>(random());
    for (std::size_t length = 0; length <= message.size(); ++length) {
        std::string whole = hexDigest<THash>(message.data(), length);
        // Pieces of blockSize - 1 stop one byte short of a block, so the next update has to
        // complete the buffered block and keep the remainder.
        for (std::size_t piece : {std::size_t(1), std::size_t(3), THash::blockSize - 1}) {
            THash context;
            context.init();
            // The last piece is cut to what remains: length 10 in pieces of 3 gives 3, 3, 3 and 1.
            // Length 0 makes no update at all.
            for (std::size_t at = 0; at < length; at += piece)
                context.update(message.data() + at, std::min(piece, length - at));
            context.finalize();
            char hex[THash::hexSize + 1];
            context.getDigestHex(hex);
            ASSERT_EQ(hex, whole) << "length " << length << " piece " << piece;
        }
    }
}

TEST(Hashes, PiecewiseEqualsWhole) {
    checkPiecewise<MD5>();
    checkPiecewise<SHA256>();
    checkPiecewise<SHA512>();
}

TEST(Hashes, CopiedContextFinishesIndependently) {
    SHA512 prefix;
    prefix.init();
    prefix.update("common prefix", 13);
    // The 13 bytes are less than one 128-byte block, so both copies must take over pending input
    // as well as the state, and share neither.
    SHA512 first = prefix, second = prefix;
    first.update("A", 1);
    second.update("B", 1);
    first.finalize();
    second.finalize();
    std::uint8_t a[64], b[64], expected[64];
    first.getDigest(a);
    second.getDigest(b);
    SHA512::hash("common prefixA", 14, expected);
    EXPECT_EQ(0, std::memcmp(a, expected, 64));
    SHA512::hash("common prefixB", 14, expected);
    EXPECT_EQ(0, std::memcmp(b, expected, 64));
}

namespace {

// The tools print the digest, then spaces and the file name, so the text before the first space is
// the digest. If the pipe cannot be opened the result is empty, which equals no digest and fails
// the comparison.
std::string runTool(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char chunk[256];
    while (std::fgets(chunk, sizeof(chunk), pipe))
        output += chunk;
    pclose(pipe);
    return output.substr(0, output.find(' '));
}

} // namespace

// Random inputs holding NUL bytes, against the coreutils digests of the same file.
TEST(Hashes, RandomInputsAgainstCoreutils) {
    // The process id keeps test processes running at the same time from writing to one file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("hashes-test-" + std::to_string(getpid()));
    std::mt19937 random(1234);
    // Padding needs a marker byte and the length field. With 64-byte blocks, 55 + 1 + 8 = 64 still
    // fits one block and 56 spills into a second; with 128-byte blocks, 111 + 1 + 16 = 128 fits
    // and 112 does not.
    for (std::size_t length : {0, 1, 55, 56, 63, 64, 111, 112, 127, 128, 1000, 65537}) {
        std::vector<std::uint8_t> data(length);
        for (auto& byte : data)
            byte = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random());
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tools read it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), length);
        EXPECT_EQ(hexDigest<MD5>(data), runTool("md5sum " + file.string())) << length;
        EXPECT_EQ(hexDigest<SHA256>(data), runTool("sha256sum " + file.string())) << length;
        EXPECT_EQ(hexDigest<SHA512>(data), runTool("sha512sum " + file.string())) << length;
    }
    std::filesystem::remove(file);
}

TEST(Hashes, StringFormsHashTheStoredLength) {
    using Zelo::Kor::DataStructures::TString;
    // The explicit length keeps both NUL bytes; a hash that stopped at the first one would see
    // only "a".
    TString<char> withZeros("a\0b\0", 4);
    const char raw[] = {'a', 0, 'b', 0};
    EXPECT_EQ(std::string(MD5::hashToHex(withZeros).data()), hexDigest<MD5>(raw, 4));
    EXPECT_EQ(std::string(SHA256::hashToHex(withZeros).data()), hexDigest<SHA256>(raw, 4));
    EXPECT_EQ(SHA512::hashToHex(withZeros).length(), 128u);
    EXPECT_EQ(std::string(MD5::hashToHex(TString<char>()).data()), "d41d8cd98f00b204e9800998ecf8427e");

    std::uint8_t bytes[64];
    // Converting the raw bytes to hex ties this form to the same expected digest as the hex forms.
    SHA512::hashToBytes(withZeros, bytes);
    std::string hex(128, ' ');
    bytesToHex(bytes, 64, hex.data());
    EXPECT_EQ(hex, hexDigest<SHA512>(raw, 4));
}
