/*
 * Walks the entries of a folder from a list that is read in full when the search starts, so
 * stepping only moves an index. Each step copies the current entry into the public fields and
 * forgets the read-only answer, which is fetched again on demand. Ending a search drops the list
 * but keeps the last name and folder, so the fields and the read-only question stay usable.
 */
#include "base/system/shell-find.hpp"

#include "base/system/native-file.hpp"
#include "base/system/native-path.hpp"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Zelo::Kor::System {

// currentName owns the characters that the public name points to, so it must not be cleared on its
// own. An empty readOnly means not asked yet for this entry.
struct ShellFind::Record {
    std::string folder;
    std::vector<Native::FolderEntry> entries;
    std::size_t position = 0;
    bool searching = false;
    std::string currentName;
    std::optional<bool> readOnly;
};

ShellFind::ShellFind() : findData(std::make_unique<Record>()) {}

ShellFind::~ShellFind() {
    close();
}

bool ShellFind::find(const char* pattern) {
    close();
    PatternParts parts = splitPattern(nativePath(pattern));
    if (parts.lastPart.empty()) {
        return false;
    }
    // A search that finds nothing keeps the last entry, folder included, for its questions.
    findData->entries = Native::readFolder(parts.folder, parts.lastPart);
    if (findData->entries.empty()) {
        return false;
    }
    findData->folder = parts.folder;
    findData->searching = true;
    findData->position = 0;
    isValid = true;
    loadEntry();
    return true;
}

bool ShellFind::next() {
    if (!isValid) {
        return false;
    }
    // find has already loaded entry 0, so the index moves before the test: with three entries the
    // third call reaches 3 and closes the search.
    if (++findData->position >= findData->entries.size()) {
        close();
        return false;
    }
    loadEntry();
    return true;
}

void ShellFind::close() {
    if (findData->searching) {
        findData->entries.clear();
        findData->searching = false;
    }
    isValid = false;
}

void ShellFind::loadEntry() {
    const Native::FolderEntry& entry = findData->entries[findData->position];
    findData->currentName = entry.name;
    findData->readOnly.reset();
    // Must follow the assignment to currentName, which may move its characters.
    name = findData->currentName.c_str();
    isDirectory = entry.isDirectory;
    isFile = !isDirectory;
}

bool ShellFind::isReadOnly() {
    if (!findData->readOnly) {
        struct stat status {};
        // Without an entry, or when lstat fails, the answer is false, and it is cached as well.
        // Mode 0444 has no 0200 bit and is read-only; 0644 has it and is not.
        findData->readOnly = !findData->currentName.empty() &&
                             lstat(joinPath(findData->folder, findData->currentName).c_str(), &status) == 0 &&
                             (status.st_mode & S_IWUSR) == 0;
    }
    return *findData->readOnly;
}

} // namespace Zelo::Kor::System
