/*
 * Reads and writes whole files as text units or raw bytes. A read first measures the file and
 * refuses one beyond the size limit, then fills a local object and hands it to the output only
 * after every byte has arrived. A write goes through ReplacementFile in the order open, write,
 * commit. The three unit widths share one template per direction, while Buffer has its own read
 * and shares the byte writer.
 */
#include "base/system/shell-contents.hpp"

#include "base/stream/file.hpp"
#include "base/system/native-path.hpp"
#include "base/system/replacement-file.hpp"

#include <cstdint>

namespace Zelo::Kor::System::Shell {

namespace {

using DataStructures::Buffer;
using DataStructures::TString;

// Sizes must fit the 32-bit lengths of strings and buffers, with room for a terminator unit.
constexpr std::int64_t largestFile = 0xFFFFFF00;

// Measures by seeking to the end, then returns to the start so that the caller can read at once.
// Files that cannot seek are refused, and size is set only on success.
bool openWithSize(File& file, const char* name, std::uint32_t& size) {
    if (!file.openReadOnly(name) || !file.seekFromEnd(0)) {
        return false;
    }
    std::int64_t end = file.seekTell();
    if (end < 0 || end > largestFile || !file.seekFromBegin(0)) {
        return false;
    }
    size = static_cast<std::uint32_t>(end);
    return true;
}

template <typename T> bool readUnits(const char* name, TString<T>& output) {
    File file;
    std::uint32_t size = 0;
    if (!openWithSize(file, name, size)) {
        return false;
    }
    TString<T> content;
    // Room for every byte: the units, the bytes of a partial unit, the terminator.
    T* units = content.reserveAppend(size / sizeof(T) + 1);
    if (file.read(units, size) != size) {
        return false;
    }
    // A 7-byte file read as 16-bit units reserves 7 / 2 + 1 = 4 units, so all 7 bytes fit, but the
    // length becomes 3 and the odd byte is left outside it.
    content.setLength(size / sizeof(T));
    output = content;
    return true;
}

bool writeBytes(const char* name, const void* data, std::uint64_t size) {
    ReplacementFile file(nativePath(name));
    // commit is reached only after a complete write; otherwise the destructor of file removes the
    // temporary.
    return file.isOpen() && file.write(data, size) && file.commit();
}

template <typename T> bool writeUnits(const char* name, const TString<T>& text) {
    // The length is widened before multiplying, because the byte count can pass 32 bits:
    // 0x40000000 units of 4 bytes make 0x100000000 bytes.
    return writeBytes(name, text.data(), std::uint64_t{text.length()} * sizeof(T));
}

} // namespace

bool fileGetContents(const char* name, TString<char>& output) {
    return readUnits(name, output);
}

bool fileGetContentsUtf16(const char* name, TString<unsigned short>& output) {
    return readUnits(name, output);
}

bool fileGetContentsUtf32(const char* name, TString<unsigned int>& output) {
    return readUnits(name, output);
}

bool fileGetContents(const char* name, Buffer& output) {
    File file;
    std::uint32_t size = 0;
    if (!openWithSize(file, name, size)) {
        return false;
    }
    Buffer content;
    content.setSize(size);
    if (file.read(content.data, size) != size) {
        return false;
    }
    content.length = size;
    output.copy(content);
    return true;
}

bool filePutContents(const char* name, const TString<char>& text) {
    return writeUnits(name, text);
}

bool filePutContentsUtf16(const char* name, const TString<unsigned short>& text) {
    return writeUnits(name, text);
}

bool filePutContentsUtf32(const char* name, const TString<unsigned int>& text) {
    return writeUnits(name, text);
}

bool filePutContents(const char* name, const Buffer& buffer) {
    return writeBytes(name, buffer.data, buffer.length);
}

} // namespace Zelo::Kor::System::Shell
