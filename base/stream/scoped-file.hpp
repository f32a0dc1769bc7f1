#pragma once

#include <cstdio>
#include <memory>

namespace Zelo::Kor::Stream {

struct FileClose {
    void operator()(std::FILE* stream) const noexcept { std::fclose(stream); }
};

// Owns a C-runtime file stream; the stream is closed when the owner goes. A caller that needs
// fclose's own result (the last buffered write may fail there) takes the stream back with
// release() and closes it itself.
using ScopedFile = std::unique_ptr<std::FILE, FileClose>;

} // namespace Zelo::Kor::Stream
