#include "base/encoding/base64.hpp"
#include "tests/base/datastructures/string-text.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

using Zelo::Kor::DataStructures::TString;
using Zelo::Kor::Encoding::Base64;

namespace {

TString<char> str(const std::string& s) {
    return TString<char>(s.data(), static_cast<std::uint32_t>(s.size()));
}

// coreutils base64 as the reference encoder, fed through a temporary file.
std::string coreutilsBase64(const std::string& bytes) {
    char path[] = "/tmp/base64-test-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        return "<no temporary file>";
    }
    FILE* file = fdopen(fd, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    const std::string command = std::string("base64 -w 0 ") + path;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    std::size_t n = 0;
    while (pipe && (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0) {
        output.append(chunk, n);
    }
    pipe.reset();
    std::remove(path);
    return output;
}

} // namespace

TEST(Base64, Rfc4648Section10Vectors) {
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(textOf(Base64::encode(TString<char>(plain))), encoded);
        TString<char> decoded("stale");
        EXPECT_TRUE(Base64::decode(TString<char>(encoded), decoded)) << encoded;
        EXPECT_EQ(textOf(decoded), plain);
    }
}

TEST(Base64, MatchesCoreutilsOnRandomBytesAndRoundTrips) {
    std::mt19937 random(4648);
    for (std::size_t length : {1u, 2u, 3u, 57u, 58u, 59u, 1000u, 4097u}) {
        std::string bytes(length, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        const TString<char> encoded = Base64::encode(str(bytes));
        EXPECT_EQ(textOf(encoded), coreutilsBase64(bytes)) << length;
        TString<char> decoded;
        EXPECT_TRUE(Base64::decode(encoded, decoded));
        EXPECT_EQ(textOf(decoded), bytes);
    }
}

TEST(Base64, DecodeRules) {
    const struct {
        const char* input;
        bool valid;
        std::string output; // bytes kept, also after a failure
    } cases[] = {
        {"Zm8", false, ""},           // not a whole group: fails at the terminator
        {"Zg==Zg==", true, "ff"},     // padded groups one after the other
        {"Zm9v!", false, "foo"},      // the group before the bad character stays
        {"Zm9v Zm9v", false, "foo"},  // white space is not skipped
        {"Zm9v\nZm9v", false, "foo"}, // nor are line breaks
        {"Z===", false, ""},          // the second character must be in the alphabet
        {"Zg=A", true, "f"},          // "=" third gives one byte whatever the fourth is
        {"=Zg=", false, ""},          // "=" cannot come first
        {"Zm-v", false, ""},          // the URL-safe alphabet is not this one
    };
    for (const auto& c : cases) {
        TString<char> output("stale");
        EXPECT_EQ(Base64::decode(TString<char>(c.input), output), c.valid) << c.input;
        EXPECT_EQ(textOf(output), c.output) << c.input;
    }
}

TEST(Base64, EncodesZeroBytesAndDecodeStopsAtAnEmbeddedZero) {
    EXPECT_EQ(textOf(Base64::encode(str(std::string("\0\0\0\0", 4)))), "AAAAAA==");
    TString<char> output;
    EXPECT_FALSE(Base64::decode(str(std::string("Zm9v\0Zm9v", 9)), output));
    EXPECT_EQ(textOf(output), "foo");
}
