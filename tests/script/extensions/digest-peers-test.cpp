#include "script/extensions/built-in-extensions.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "tests/base/stream/temporary-folder.hpp"
#include "tests/script/library/library-fixture.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

namespace DigestPeersTest {
namespace {

using namespace LibraryTest;
using Nuvra::Script::Extension::registerBuiltInExtensions;

// The first word a coreutils program prints for the file: a digest, or the whole Base64 text.
std::string peerOutput(const std::string& program, const std::string& file) {
    const std::string command = program + " '" + file + "'";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (pipe == nullptr) {
        return output;
    }
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) {
        output.append(chunk, n);
    }
    return output.substr(0, output.find_first_of(" \n"));
}

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        hex += digits[static_cast<unsigned char>(byte) >> 4];
        hex += digits[static_cast<unsigned char>(byte) & 15];
    }
    return hex;
}

// Random bytes with many NUL bytes, of lengths around the block and padding edges, hashed and
// encoded by scripts (as a buffer and as a String of the same bytes) and by coreutils.
TEST(DigestPeers, RandomBytesAgainstCoreutils) {
    TemporaryFolder folder;
    std::mt19937 random(20261217);
    inExecutive([&] {
        registerBuiltInExtensions(&getExecutive());
        ASSERT_EQ(run("Script.requireExtension('MD5'); Script.requireExtension('SHA256');"
                      "Script.requireExtension('SHA512'); Script.requireExtension('Base64');")
                      .error,
                  "");
        for (const std::size_t length : {0, 1, 2, 3, 55, 56, 63, 64, 65, 111, 112, 128, 1000, 20000}) {
            std::string bytes(length, '\0');
            for (char& byte : bytes) {
                byte = static_cast<char>(random() % 3 == 0 ? 0 : random());
            }
            const std::string file = folder.write("bytes", bytes);
            setGlobal("hex", VariableString::newVariable(String(hexOf(bytes).c_str())));
            run("var b = Buffer.fromHex(hex); var s = b.toString();");
            for (const char* digest : {"MD5", "SHA256", "SHA512"}) {
                std::string program(digest);
                std::transform(program.begin(), program.end(), program.begin(), ::tolower);
                const std::string expected = peerOutput(program + "sum", file);
                const std::string object(digest);
                EXPECT_EQ(evaluate(object + ".hash(b)"), expected) << digest << " " << length;
                EXPECT_EQ(evaluate(object + ".hash(s)"), expected) << digest << " " << length;
                EXPECT_EQ(evaluate(object + ".hashToBuffer(b).toHex()"), expected) << digest << " " << length;
            }
            const std::string base64 = peerOutput("base64 -w0", file);
            EXPECT_EQ(evaluate("Base64.encode(b)"), base64) << length;
            EXPECT_EQ(evaluate("Base64.encode(s)"), base64) << length;
            EXPECT_EQ(evaluate("Base64.decodeToBuffer('" + base64 + "').toHex() == hex"), "true") << length;
            EXPECT_EQ(evaluate("Base64.decode('" + base64 + "') == s"), "true") << length;
        }
    });
}

// What the peer decodes, scripts decode to the same bytes; what it refuses, scripts refuse. Known
// divergences, by design: scripts refuse line breaks, which the peer skips, and let a group
// whose third character is "=" end in a letter, which the peer refuses.
TEST(DigestPeers, Base64DecodingAgreesWithCoreutils) {
    TemporaryFolder folder;
    const std::map<std::string, std::string> divergences = {{"YW=j", "61"}, {"YWJj\n", "undefined"}};
    inExecutive([&] {
        registerBuiltInExtensions(&getExecutive());
        ASSERT_EQ(run("Script.requireExtension('Base64');").error, "");
        for (const std::string text : {"", "Zg==", "Zm8=", "Zm9v", "AP8=", "AP9=", "AAAA", "////", "AA==AAAA",
                                       "Zg==Zg==", "YWJ", "Y===", "=AAA", "YW Jj", "YWJj\n", "YW=j"}) {
            const std::string file = folder.write("text", text);
            const std::string command = "base64 -d '" + file + "' > '" + folder.path("out") + "' 2>/dev/null";
            const bool peerAccepts = std::system(command.c_str()) == 0;
            std::string expected =
                peerAccepts ? hexOf(TemporaryFolder::read(folder.path("out"))) : "undefined";
            if (const auto divergence = divergences.find(text); divergence != divergences.end()) {
                EXPECT_NE(expected, divergence->second) << "the peer now agrees on " << text;
                expected = divergence->second;
            }
            setGlobal("text", VariableString::newVariable(String(text.c_str())));
            EXPECT_EQ(evaluate("Script.isUndefined(Base64.decodeToBuffer(text)) ? 'undefined' : "
                               "Base64.decodeToBuffer(text).toHex()"),
                      expected)
                << text;
        }
    });
}

} // namespace
} // namespace DigestPeersTest
