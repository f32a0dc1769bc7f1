/*
 * Runs a password-based file cipher on real files and checks what lands on disk. Plain bytes are
 * written to a scratch directory, encrypted to a record, and decrypted into another file that must
 * match. The refusal test feeds in a wrong key, a changed record and missing inputs, and expects
 * that no output file appears.
 */
#include "base/system/password-cipher-file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace Zelo::Kor::System;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps parallel runs apart. Tests within one process reuse the same
// path, so the destructor has to empty it before the next test starts.
struct TempDirectory {
    fs::path path = fs::temp_directory_path() / ("cipher-file-test-" + std::to_string(getpid()));
    TempDirectory() { fs::create_directories(path); }
    ~TempDirectory() { fs::remove_all(path); }
    std::string operator/(const char* name) const { return (path / name).string(); }
};

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

const std::string key = "file key";

} // namespace

TEST(PasswordCipherFile, RoundTripThroughFiles) {
    TempDirectory directory;
    // The explicit length 19 keeps the embedded zero and also takes in the literal's own
    // terminator: 10 bytes up to the line feed, then 1 + 6 + 1 + 1.
    std::string plain("line one\r\n\0binary\xff", 19);
    writeFile(directory / "plain", plain);
    ASSERT_TRUE(passwordEncryptFile(key.data(), key.size(), (directory / "plain").c_str(),
                                    (directory / "record").c_str()));
    EXPECT_EQ(readFile(directory / "record").size(), 200u);
    ASSERT_TRUE(passwordDecryptFile(key.data(), key.size(), (directory / "record").c_str(),
                                    (directory / "back").c_str()));
    EXPECT_EQ(readFile(directory / "back"), plain);
}

TEST(PasswordCipherFile, RefusedRecordWritesNothing) {
    TempDirectory directory;
    writeFile(directory / "plain", "secret");
    ASSERT_TRUE(passwordEncryptFile(key.data(), key.size(), (directory / "plain").c_str(),
                                    (directory / "record").c_str()));
    EXPECT_FALSE(
        passwordDecryptFile("other", 5, (directory / "record").c_str(), (directory / "out").c_str()));
    EXPECT_FALSE(fs::exists(directory / "out"));

    std::string record = readFile(directory / "record");
    // Flips a single bit, so even the smallest change to a stored record has to be refused.
    record[150] ^= 1;
    writeFile(directory / "changed", record);
    EXPECT_FALSE(passwordDecryptFile(key.data(), key.size(), (directory / "changed").c_str(),
                                     (directory / "out").c_str()));
    EXPECT_FALSE(fs::exists(directory / "out"));

    EXPECT_FALSE(passwordEncryptFile(key.data(), key.size(), (directory / "missing").c_str(),
                                     (directory / "out").c_str()));
    EXPECT_FALSE(passwordDecryptFile(key.data(), key.size(), (directory / "missing").c_str(),
                                     (directory / "out").c_str()));
    EXPECT_FALSE(fs::exists(directory / "out"));
}
