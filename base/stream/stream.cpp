#include "base/stream/stream.hpp"

#include <algorithm>

namespace Zelo::Kor::Stream {

namespace {

using DataStructures::TString;

constexpr unsigned carriageReturn = 13;
constexpr unsigned lineFeed = 10;

// A unit is read whole even when the stream hands out fewer bytes per call (sockets).
template <typename T> bool readUnit(IRead& stream, T& unit) {
    auto* bytes = reinterpret_cast<unsigned char*>(&unit);
    std::uint32_t filled = 0;
    while (filled < sizeof(T)) {
        std::uint32_t count = stream.read(bytes + filled, sizeof(T) - filled);
        if (count == 0) {
            return false;
        }
        filled += std::min<std::uint32_t>(count, sizeof(T) - filled);
    }
    return true;
}

template <typename T> bool readLine(IRead& stream, TString<T>& output, std::uint32_t maximum) {
    output.empty();
    if (maximum == 0) {
        return true;
    }
    T unit{};
    if (!readUnit(stream, unit)) {
        return false;
    }
    std::uint32_t consumed = 0;
    for (;;) {
        if (unit == lineFeed) {
            output += unit;
            return true;
        }
        if (unit == carriageReturn) {
            T following{};
            if (consumed + 1 >= maximum || !readUnit(stream, following)) {
                output += unit;
                return true;
            }
            if (following == lineFeed) {
                output += unit;
                output += following;
                return true;
            }
            output += following;
            consumed += 2;
        } else {
            output += unit;
            consumed += 1;
        }
        if (consumed >= maximum || !readUnit(stream, unit)) {
            return true;
        }
    }
}

} // namespace

bool read(IRead& stream, TString<char>& output, std::uint32_t size) {
    output.empty();
    char block[1024];
    std::uint32_t total = 0;
    while (total < size) {
        std::uint32_t wanted = std::min<std::uint32_t>(size - total, sizeof block);
        std::uint32_t count = std::min(stream.read(block, wanted), wanted);
        if (count == 0 && total == 0) {
            return false;
        }
        output.append(block, count);
        total += count;
        if (count < wanted) {
            break;
        }
    }
    return true;
}

bool readLn(IRead& stream, TString<char>& output, std::uint32_t maximum) {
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
