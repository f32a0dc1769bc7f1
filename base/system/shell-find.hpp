#pragma once

#include "base/memory/managed-object.hpp"

#include <memory>

namespace Zelo::Kor::System {

// Enumerates the entries of one folder whose names match the wildcards "*" and "?" of the
// pattern's last part, sorted by their bytes. Entries are described as they are themselves:
// a symbolic link is never reported as a directory.
class ShellFind : public ManagedMemory::Object {
public:
    ShellFind();
    ~ShellFind();
    ShellFind(const ShellFind&) = delete;
    ShellFind& operator=(const ShellFind&) = delete;

    bool find(const char* pattern);
    bool next();
    void close();

    // The current entry; name and flags keep the last entry's values after the search ends.
    bool isValid = false;
    const char* name = "";
    bool isFile = false;
    bool isDirectory = false;
    // The owner's write bit is clear. Asked of the file system on first use for each entry, so
    // that a walk that never asks makes no call per entry.
    bool isReadOnly();

private:
    struct Record;
    void loadEntry();

    std::unique_ptr<Record> findData;
};

} // namespace Zelo::Kor::System
