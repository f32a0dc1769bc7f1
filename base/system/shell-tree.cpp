/*
 * Lists, deletes and copies directory trees by recursion over folder listings. The exported
 * functions convert their paths, refuse unsuitable roots and then hand over to the private
 * walkers, which work on native paths and do not repeat the test for an empty one. Each folder is
 * read into a Listing, which splits subdirectories to descend into from entries to handle in
 * place. The two list functions share listMatching and differ in the kind of entry they accept.
 */
#include "base/system/shell-tree.hpp"

#include "base/system/native-file.hpp"
#include "base/system/native-path.hpp"
#include "base/system/shell-file.hpp"

#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace Zelo::Kor::System::Shell {

namespace {

using DataStructures::TString;

struct Listing {
    std::vector<std::string> directories; // other than "." and ".."
    std::vector<std::string> others;      // files, links and whatever else is no directory
};

bool isDotEntry(const std::string& name) {
    return name == "." || name == "..";
}

// The names are collected completely before the caller acts on them, so deleting entries does not
// disturb the reading. Dropping "." and ".." keeps the recursive walkers from revisiting a folder
// or climbing to its parent.
Listing listFolder(const std::string& folder) {
    Listing listing;
    for (Native::FolderEntry& entry : Native::readFolder(folder, "*")) {
        if (!entry.isDirectory) {
            listing.others.push_back(std::move(entry.name));
        } else if (!isDotEntry(entry.name)) {
            listing.directories.push_back(std::move(entry.name));
        }
    }
    return listing;
}

// Removal must not start at the root (an empty path) nor reach through a link.
bool mayRemoveBelow(const std::string& folder) {
    return !folder.empty() && !Native::isSymbolicLink(folder);
}

// Works from the deepest level up: for a/b/f below the folder, f goes first, then b, then a. The
// folder itself is left to the caller.
bool removeContent(const std::string& folder) {
    Listing listing = listFolder(folder);
    for (const std::string& name : listing.directories) {
        std::string path = joinPath(folder, name);
        // rmdir only takes an empty directory, so the content must go first.
        if (!removeContent(path) || ::rmdir(path.c_str()) != 0) {
            return false;
        }
    }
    for (const std::string& name : listing.others) {
        if (!Native::removeFile(joinPath(folder, name))) {
            return false;
        }
    }
    return true;
}

// A directory left without entries once its empty subdirectories are gone goes in the same call.
bool removeEmptyTree(const std::string& folder) {
    Listing listing = listFolder(folder);
    for (const std::string& name : listing.directories) {
        if (!removeEmptyTree(joinPath(folder, name))) {
            return false;
        }
    }
    // The listing was taken before the subdirectories went, so only its other entries are tested
    // here; rmdir itself refuses a directory that still holds something.
    return listing.others.empty() && ::rmdir(folder.c_str()) == 0;
}

// The pattern selects files but not the folders to visit: with "*.tmp" a subfolder "src" is still
// searched. Directories that match are kept.
bool removeMatching(const std::string& folder, const std::string& namePattern) {
    PatternParts parts = splitPattern(joinPath(folder, namePattern));
    for (const Native::FolderEntry& entry : Native::readFolder(parts.folder, parts.lastPart)) {
        if (!entry.isDirectory && !Native::removeFile(joinPath(parts.folder, entry.name))) {
            return false;
        }
    }
    // This needs the unfiltered listing, since the one above holds only names that match the
    // pattern.
    for (const std::string& name : listFolder(folder).directories) {
        if (!removeMatching(joinPath(folder, name), namePattern)) {
            return false;
        }
    }
    return true;
}

// Links are copied as links; pipes, sockets and devices cannot be copied. A link standing
// where a file goes would be written through, out of the tree: the copy stops there.
bool copyEntry(const std::string& source, const std::string& target) {
    if (Native::isSymbolicLink(source)) {
        return Native::copyLink(source, target);
    }
    return !Native::isSymbolicLink(target) && Native::copyFile(source, target);
}

bool copyEntries(const std::string& source, const std::string& target,
                 const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!copyEntry(joinPath(source, name), joinPath(target, name))) {
            return false;
        }
    }
    return true;
}

// Neither side is entered through a link: a folder the copy reads or fills must be one.
bool copyTree(const std::string& source, const std::string& target) {
    if (Native::isSymbolicLink(source) || Native::isSymbolicLink(target)) {
        return false;
    }
    // The source is read before the target is created, so a folder made by this call cannot show
    // up in the list.
    Listing listing = listFolder(source);
    if (!Native::makeDirectoriesIfNotExists(target)) {
        return false;
    }
    for (const std::string& name : listing.directories) {
        // The recursive call repeats the link test for each subfolder pair, so a link standing in
        // the target where a folder belongs stops the copy.
        if (!copyTree(joinPath(source, name), joinPath(target, name))) {
            return false;
        }
    }
    return copyEntries(source, target, listing.others);
}

// A copy into the tree it copies would never end.
bool liesWithin(const std::string& inner, const std::string& outer) {
    std::error_code outerError;
    std::error_code innerError;
    // weakly_canonical resolves links and ".." and also accepts a path whose last parts do not
    // exist yet, as is usual for a copy target.
    std::filesystem::path outerPath = std::filesystem::weakly_canonical(outer, outerError);
    std::filesystem::path innerPath = std::filesystem::weakly_canonical(inner, innerError);
    if (outerError || innerError) {
        return false;
    }
    auto relative = innerPath.lexically_relative(outerPath);
    // Seen from /a/b, the path /a/b/c gives "c" and /a/b itself gives ".", which both count as
    // within. /a/bc gives "../bc" and does not, though its text begins the same way.
    return !relative.empty() && *relative.begin() != "..";
}

bool hasWildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

template <typename Keep, typename Exists>
void listMatching(const char* pattern, PathList& output, Keep keep, Exists exists) {
    output.empty();
    // A string_view must not be built from a null pointer, so a null pattern is treated as empty
    // text.
    std::string_view text = pattern != nullptr ? std::string_view(pattern) : std::string_view();
    if (!hasWildcards(fileNameOf(text))) {
        if (exists(pattern)) {
            output.index(0) = pattern;
        }
        return;
    }
    std::string prefix(filePathWithSeparatorOf(text));
    PatternParts parts = splitPattern(nativePath(pattern));
    std::uint32_t count = 0;
    for (const Native::FolderEntry& entry : Native::readFolder(parts.folder, parts.lastPart)) {
        if (keep(entry)) {
            // The count advances only for entries that are kept, so the output has no gaps.
            output.index(count++) = (prefix + entry.name).c_str();
        }
    }
}

} // namespace

void getFileList(const char* pattern, PathList& output) {
    listMatching(
        pattern, output, [](const Native::FolderEntry& entry) { return !entry.isDirectory; }, fileExists);
}

void getDirList(const char* pattern, PathList& output) {
    listMatching(
        pattern, output,
        [](const Native::FolderEntry& entry) { return entry.isDirectory && !isDotEntry(entry.name); },
        directoryExists);
}

// True does not prove that the directory exists; removeFileAndDirectoryIfEmpty therefore still
// depends on the result of rmdir.
bool isDirEmpty(const char* directory) {
    std::string folder = nativePath(directory);
    if (folder.empty()) {
        return true;
    }
    Listing listing = listFolder(folder);
    return listing.directories.empty() && listing.others.empty();
}

bool removeFileAndDirectoryIfEmpty(const char* fileName) {
    std::string path = nativePath(fileName);
    if (path.empty() || !Native::isRegularFile(path) || !Native::removeFile(path)) {
        return false;
    }
    std::string folder(filePathOf(path));
    // The file is already gone at this point. False here means that its folder stayed, or that the
    // path had no folder part.
    return !folder.empty() && isDirEmpty(folder.c_str()) && ::rmdir(folder.c_str()) == 0;
}

bool removeDirContentRecursively(const char* directory) {
    std::string folder = nativePath(directory);
    return mayRemoveBelow(folder) && removeContent(folder);
}

bool removeDirRecursively(const char* directory) {
    std::string folder = nativePath(directory);
    // The order of the tests is the order of the work: rmdir runs only after the content was
    // removed completely.
    return mayRemoveBelow(folder) && removeContent(folder) && ::rmdir(folder.c_str()) == 0;
}

bool removeEmptyDirRecursively(const char* directory) {
    std::string folder = nativePath(directory);
    return mayRemoveBelow(folder) && removeEmptyTree(folder);
}

// The pattern names entries, never a path: one with a separator would reach out of the tree
// or through a link inside it.
bool removeFileRecursively(const char* directory, const char* namePattern) {
    std::string folder = nativePath(directory);
    std::string name = nativePath(namePattern);
    return mayRemoveBelow(folder) && !name.empty() && name.find('/') == std::string::npos &&
           removeMatching(folder, name);
}

bool copyDirRecursively(const char* source, const char* target) {
    std::string from = nativePath(source);
    std::string to = nativePath(target);
    // liesWithin also holds for equal paths, so copying a folder onto itself is refused before
    // anything is written.
    return !from.empty() && !to.empty() && !liesWithin(to, from) && copyTree(from, to);
}

bool copyFilesToDirectory(const char* source, const char* target) {
    std::string from = nativePath(source);
    std::string to = nativePath(target);
    // copyTree, which tests both sides for links, is not used here, so the same test is made
    // directly.
    if (from.empty() || to.empty() || Native::isSymbolicLink(from) || Native::isSymbolicLink(to) ||
        !Native::makeDirectories(to)) {
        return false;
    }
    // The subdirectories in the listing are ignored, which keeps this copy to one level.
    return copyEntries(from, to, listFolder(from).others);
}

} // namespace Zelo::Kor::System::Shell
