/*
 * Reads and changes environment variables under one process-wide mutex. Both readers go through a
 * helper that copies the value while the lock is held, so they work on their own string
 * afterwards.
 */
#include "base/system/shell-environment.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Zelo::Kor::System::Shell {

namespace {

bool readVariable(const char* name, std::string& value) {
    if (name == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(environmentMutex());
    const char* found = getenv(name);
    if (found == nullptr) {
        return false;
    }
    // The copy must be made under the lock, since a later setenv or unsetenv may invalidate the
    // pointer from getenv.
    value = found;
    return true;
}

} // namespace

std::mutex& environmentMutex() {
    static std::mutex mutex;
    return mutex;
}

DataStructures::TString<char> getEnv(const char* name) {
    std::string value;
    // The result can be ignored, because a missing variable leaves value empty.
    readVariable(name, value);
    return DataStructures::TString<char>(value.data(), static_cast<std::uint32_t>(value.size()));
}

bool isEnv(const char* name, const char* value) {
    std::string found;
    return readVariable(name, found) && value != nullptr && found == value;
}

bool setEnv(const char* name, const char* value) {
    if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(environmentMutex());
    // A null value counts as empty and removes the variable too.
    if (value == nullptr || *value == '\0') {
        return unsetenv(name) == 0;
    }
    return setenv(name, value, 1) == 0;
}

} // namespace Zelo::Kor::System::Shell
