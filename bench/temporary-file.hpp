/*
 * Writes a text to a uniquely named file on construction and deletes that file on destruction,
 * handing out its path in between.
 */
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace BenchFiles {

// A file in the temporary folder, its name ending in the suffix, that goes with its owner.
class TemporaryFile {
public:
    TemporaryFile(const std::string& contents, const std::string& suffix) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("bench-XXXXXX" + suffix)).string();
        // The length of the suffix tells mkstemps where the six X characters end; it replaces them
        // in the buffer, so the pattern then holds the real name.
        const int descriptor = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
        if (descriptor < 0) {
            throw std::runtime_error("cannot create a temporary file");
        }
        close(descriptor);
        path_ = pattern;
        if (!(std::ofstream(path_, std::ios::binary) << contents)) {
            // A constructor that throws gets no destructor call, so the file is removed here.
            std::filesystem::remove(path_);
            throw std::runtime_error("cannot write " + path_);
        }
    }
    ~TemporaryFile() { std::filesystem::remove(path_); }
    // A copy would delete the same path as its source, so copying is ruled out.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace BenchFiles
