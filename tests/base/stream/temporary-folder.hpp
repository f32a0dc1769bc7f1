/*
 * Gives a test real files under one scratch root whose name is settled in the constructor; the
 * paths handed out are plain strings and stop existing on disk when the object is destroyed.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp overwrites the six X characters in place, so it needs this writable copy, which
        // afterwards holds the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "zelo-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        root = pattern;
    }
    ~TemporaryFolder() {
        std::error_code error;
        // Read-only entries must not keep the removal from going through.
        for (auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
            // Changing permissions follows a link, so without this test the mode of the link's
            // target would change, perhaps outside the folder.
            if (!entry.is_symlink()) {
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
            }
        }
        std::filesystem::remove_all(root, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // An empty name gives the root itself, without a trailing slash.
    std::string path(const std::string& name = "") const { return name.empty() ? root : root + "/" + name; }

    std::string write(const std::string& name, const std::string& content) const {
        std::string file = path(name);
        // Creates missing parents, so a name like "d/a.txt" works in a new folder.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    static std::string read(const std::string& file) {
        std::ifstream input(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    }

private:
    std::string root;
};
