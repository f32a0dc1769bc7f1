/*
 * Reads byte blocks and lines from a stream and writes lines to one. The line readers feed whole
 * units, fetched one by one, to readLineFrom, except that a File reads its own char lines.
 */
#include "base/stream/stream.hpp"

#include "base/stream/file.hpp"
#include "base/stream/line-reader.hpp"

#include <algorithm>

namespace Zelo::Kor::Stream {

namespace {

using DataStructures::TString;

// A unit is read whole even when the stream hands out fewer bytes per call (sockets).
template <typename T> bool readUnit(IRead& stream, T& unit) {
    auto* bytes = reinterpret_cast<unsigned char*>(&unit);
    std::uint32_t filled = 0;
    while (filled < sizeof(T)) {
        std::uint32_t count = stream.read(bytes + filled, sizeof(T) - filled);
        if (count == 0) {
            // The end of the stream inside a unit counts as the end of input: the bytes already
            // taken are consumed and the partial unit is not delivered.
            return false;
        }
        filled += std::min<std::uint32_t>(count, sizeof(T) - filled);
    }
    return true;
}

template <typename T> bool readLine(IRead& stream, TString<T>& output, std::uint32_t maximum) {
    return readLineFrom(output, maximum, [&stream](T& unit) { return readUnit(stream, unit); });
}

} // namespace

bool read(IRead& stream, TString<char>& output, std::uint32_t size) {
    output.empty();
    char block[1024];
    std::uint32_t total = 0;
    while (total < size) {
        std::uint32_t wanted = std::min<std::uint32_t>(size - total, sizeof block);
        std::uint32_t count = std::min(stream.read(block, wanted), wanted);
        // Only a first read of nothing fails; a size of 0 skips the loop and succeeds with empty
        // output.
        if (count == 0 && total == 0) {
            return false;
        }
        output.append(block, count);
        total += count;
        // A short count ends the whole read: 3000 bytes are asked for as 1024, 1024 and 952, and
        // if the first call gives 500, those 500 are the result.
        if (count < wanted) {
            break;
        }
    }
    return true;
}

// A file's bytes come straight from its stream's buffer, without a call through IRead each.
bool readLn(IRead& stream, TString<char>& output, std::uint32_t maximum) {
    if (auto* file = dynamic_cast<System::File*>(&stream)) {
        return file->readLn(output, maximum);
    }
    return readLine(stream, output, maximum);
}

bool readLn(IRead& stream, TString<unsigned short>& output, std::uint32_t maximum) {
    return readLine(stream, output, maximum);
}

bool readLn(IRead& stream, TString<unsigned int>& output, std::uint32_t maximum) {
    return readLine(stream, output, maximum);
}

std::uint32_t writeLn(IWrite& stream, const TString<char>& text) {
    TString<char> line = text;
    line += "\r\n";
    return stream.write(line.data(), line.length());
}

} // namespace Zelo::Kor::Stream
