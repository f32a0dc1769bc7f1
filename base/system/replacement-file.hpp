#pragma once

#include "base/stream/scoped-file.hpp"

#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace Zelo::Kor::System {

// Writes a whole file so that a failure never leaves a half-written file where a whole one
// stood: the bytes go to a temporary in the target's folder, which replaces the target only
// when everything was written. Targets that cannot be replaced by a rename (devices, pipes)
// and files in folders we may not create in are written in place.
class ReplacementFile {
public:
    enum class Mode { replace, createOnly };

    explicit ReplacementFile(const std::string& target, Mode mode = Mode::replace);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool isOpen() const { return stream != nullptr; }
    FILE* getStream() const { return stream.get(); }
    bool write(const void* data, std::size_t size);
    // Gives the result the mode and times of a file that is copied.
    void keepAttributesOf(const struct stat& source);
    bool commit();

private:
    bool openTemporary(const std::string& folder);
    bool openInPlace();
    void discard();

    std::string target;
    std::string temporary;
    Mode mode;
    Stream::ScopedFile stream;
    bool failed = false;
    bool hasAttributes = false;
    struct stat attributes {};
};

} // namespace Zelo::Kor::System
