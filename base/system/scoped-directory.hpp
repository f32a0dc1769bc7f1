#pragma once

#include <dirent.h>
#include <memory>

namespace Zelo::Kor::System {

struct DirectoryClose {
    void operator()(DIR* directory) const noexcept { closedir(directory); }
};

// Owns an open directory stream; it is closed when the owner goes.
using ScopedDirectory = std::unique_ptr<DIR, DirectoryClose>;

} // namespace Zelo::Kor::System
