/*
 * Checks how packed scripts are named, opened and refused, first through the C++ loader and then
 * through the natives that scripts call. The fixture packs one small script into a client folder,
 * makes that folder current and keeps the packed bytes, so a test can damage or replace the file
 * and load it again by name. The loader's answer is reduced to a string with a marker for refusal,
 * so success and failure are compared in the same way. The native tests start a fresh executive
 * per script and compare its return value or error text.
 */
#include "app/repository-file.hpp"
#include "app/repository-settings.hpp"
#include "app/repository.hpp"
#include "script/extensions/built-in-extensions.hpp"
#include "script/extensions/crypt/rsa-hybrid-record.hpp"
#include "script/runtime/executive/executive.hpp"
#include "tests/app/client-test-support.hpp"
#include "tests/script/script-thread-runner.hpp"

#include <gtest/gtest.h>

#include <string>

namespace Tavrin {
namespace {

using Testing::Child;
using Testing::ClientFolder;
using Testing::readFile;
using Testing::writeFile;

constexpr const char* script = "var answer = 6 * 7;\n";

// The marker equals no script text packed here, so a load that wrongly succeeds cannot pass for a
// refusal.
std::string loaded(const std::string& name) {
    String text;
    if (!loadRepository(String(name.c_str()), text)) {
        return "(refused)";
    }
    return std::string(text.data(), text.length());
}

// The repository's relative paths resolve in the current folder, as they do beside the client.
class RepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.addScript("start.js", script));
        // Read before the change on the next line, because TearDown has only this copy to go back
        // to.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path(""));
        file = folder.path("repository") / repositoryFileName(String("start.js")).data();
        genuine = readFile(file);
    }
    // The current folder belongs to the whole process, so later tests need it put back. The
    // framework calls this before the fixture's members are destroyed, so the process has left the
    // folder by then.
    void TearDown() override { std::filesystem::current_path(previous); }

    ClientFolder folder;
    std::filesystem::path previous;
    std::filesystem::path file;
    // Damaged variants start from these bytes, and writing them back restores the file.
    std::string genuine;
};

TEST(RepositoryFileName, IsTheMd5OfTheNameBytes) {
    EXPECT_STREQ(repositoryFileName(String("abc")).data(), "900150983cd24fb0d6963f7d28e17f72.bin");
    EXPECT_STREQ(repositoryFileName(String("")).data(), "d41d8cd98f00b204e9800998ecf8427e.bin");
    // Names are hashed without case folding, so two that differ only in case get separate files.
    EXPECT_STRNE(repositoryFileName(String("a")).data(), repositoryFileName(String("A")).data());
    EXPECT_STREQ(repositoryPath(String("abc")).data(), "repository/900150983cd24fb0d6963f7d28e17f72.bin");
}

TEST_F(RepositoryTest, OpensWhatThePackerMadeUnderItsOwnNameOnly) {
    EXPECT_EQ(loaded("start.js"), script);
    EXPECT_EQ(loaded("START.JS"), "(refused)") << "a name differing in case is another file";
    EXPECT_EQ(loaded("missing.js"), "(refused)");
}

TEST_F(RepositoryTest, RefusesDamagedFiles) {
    const std::size_t size = genuine.size();
    // With the build's 4096-bit key: RSA block, password record, signature of 512 bytes.
    const struct {
        const char* what;
        std::size_t offset;
    } flips[] = {
        {"RSA block", 10},
        {"record header", 512 + 70},
        {"record data", 512 + 140},
        {"signature", size - 1},
    };
    // A pass starts from the genuine bytes and flips the lowest bit of one byte, so a refusal can
    // be traced to that part. The record header case changes byte 512 + 70 = 582, past the RSA
    // block in bytes 0 to 511.
    for (const auto& flip : flips) {
        std::string damaged = genuine;
        damaged[flip.offset] = static_cast<char>(damaged[flip.offset] ^ 1);
        writeFile(file, damaged);
        EXPECT_EQ(loaded("start.js"), "(refused)") << flip.what;
    }
    writeFile(file, genuine.substr(0, size - 1));
    EXPECT_EQ(loaded("start.js"), "(refused)") << "one byte short";
    writeFile(file, genuine.substr(0, size - 512));
    EXPECT_EQ(loaded("start.js"), "(refused)") << "the record without its signature";
    writeFile(file, "");
    EXPECT_EQ(loaded("start.js"), "(refused)") << "empty";
    // The genuine bytes must load again, which shows that the refusals came from the damage and
    // not from state left by earlier loads.
    writeFile(file, genuine);
    EXPECT_EQ(loaded("start.js"), script);
}

// Anyone with the public key can make a record that opens with it; only the signature tells.
TEST_F(RepositoryTest, RefusesFilesNotSignedWithTheRepositoryKey) {
    const std::string otherKey = folder.path("other.pem").string();
    Child generate({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out",
                    otherKey, "-quiet"});
    ASSERT_EQ(generate.wait(), 0);
    ASSERT_TRUE(folder.addScript("start.js", "var forged = 1;\n", otherKey.c_str()));
    EXPECT_EQ(loaded("start.js"), "(refused)") << "made and signed with another key";

    // The second forgery encrypts with the genuine public key and uses the foreign key only for
    // the signature.
    const std::string publicKey = readFile(TAVRIN_REPOSITORY_PUBLIC_KEY);
    const std::string text = "var forged = 2;\n";
    Zelo::Kor::DataStructures::Buffer record;
    ASSERT_TRUE(Nuvra::Script::Extension::Crypt::cryptPublicEncrypt(publicKey.data(), publicKey.size(),
                                                                    text.data(), text.size(), record));
    const std::string otherPem = readFile(otherKey);
    ASSERT_TRUE(signRecord(otherPem, record));
    writeFile(file, std::string(reinterpret_cast<const char*>(record.data), record.length));
    EXPECT_EQ(loaded("start.js"), "(refused)") << "made with the public key, signed with another";
}

// The natives run in an executive of their own, with every extension the client registers.
void withRepositoryNatives(const char* text, const char* expected) {
    // Scripts find the natives on Application, so that extension is required before they are
    // bound.
    Nuvra::Script::Testing::inScriptThread([&] {
        ASSERT_TRUE(Nuvra::Script::initExecutive(0, nullptr, [](Nuvra::Script::ExecutiveX_* executive) {
            Nuvra::Script::Extension::registerBuiltInExtensions(executive);
            executive->compileStringX("Script.requireExtension(\"Application\");");
            executive->compileStringX("Script.requireExtension(\"Buffer\");");
            bindRepositoryNatives(executive);
        })) << Nuvra::Script::getExecutive().errorText.data();
        const bool ran = Nuvra::Script::executeString(text);
        // Taken before endExecutive, since both values are reached through the running executive.
        // A failed run yields its error text, so a test can expect an error just as it expects a
        // result.
        const Nuvra::Script::String result =
            ran ? Nuvra::Script::getReturnValue()->toString() : Nuvra::Script::getExecutive().errorText;
        Nuvra::Script::endExecutive();
        EXPECT_STREQ(result.data(), expected) << text;
    });
}

TEST(RepositoryNatives, GiveFreshCopiesOfTheSettings) {
    // The expected lengths come from the C++ accessors, so the test holds for whatever password
    // and key sizes the build uses.
    const std::string sizes = std::to_string(repositoryPassword().size()) + " " +
                              std::to_string(repositoryPublicKeyRecord().size());
    withRepositoryNatives("var p = Application.getPassword(); var k = Application.getPublicKey();"
                          "return p.length + ' ' + k.length;",
                          sizes.c_str());
    // A script that changes its copy changes nothing for the next caller.
    withRepositoryNatives("var p = Application.getPassword(); var first = p.toHex();"
                          "p.setU8(0, p.getU8(0) ^ 1); var k = Application.getPublicKey(); k.setLength(0);"
                          "var same = Application.getPassword().toHex() == first;"
                          "return same && Application.getPublicKey().length > 0;",
                          "true");
}

TEST_F(RepositoryTest, ExecuteRunsTheScriptAndRefusesWhatItCannotLoad) {
    // The packed script sets answer to 6 * 7 and the caller then reads it by name, so its
    // variables must stay visible after the call.
    withRepositoryNatives("Application.executeRepository('start.js'); return answer;", "42");
    // The refusal is no script error: no catch sees it, and the run ends with an unknown error.
    withRepositoryNatives("try { Application.executeRepository('missing.js'); } catch (e) {} return 1;",
                          "Error: Unknown\n");
}

} // namespace
} // namespace Tavrin
