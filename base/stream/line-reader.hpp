#pragma once

#include "base/datastructures/string.hpp"

#include <cstdint>

namespace Zelo::Kor::Stream {

namespace Detail {

// Units gathered on the stack and appended in blocks: one allocation for a short line
// instead of one growth step after another.
template <typename T> class LineBlock {
public:
    explicit LineBlock(DataStructures::TString<T>& output) : output(output) {}
    void put(T unit) {
        units[count++] = unit;
        if (count == sizeof units / sizeof units[0]) {
            flush();
        }
    }
    // Kept out of line, so that put stays small enough to be inlined in the byte loop.
    [[gnu::noinline]] void flush() {
        output.append(units, count);
        count = 0;
    }

private:
    DataStructures::TString<T>& output;
    T units[256];
    std::uint32_t count = 0;
};

// The rest of a line whose first unit is read.
template <typename T, typename Next>
void collectLine(LineBlock<T>& line, T unit, std::uint32_t maximum, Next& next) {
    constexpr unsigned carriageReturn = 13;
    constexpr unsigned lineFeed = 10;
    std::uint32_t consumed = 0;
    for (;;) {
        if (unit == lineFeed) {
            line.put(unit);
            return;
        }
        if (unit == carriageReturn) {
            T following{};
            if (consumed + 1 >= maximum || !next(following)) {
                line.put(unit);
                return;
            }
            if (following == lineFeed) {
                line.put(unit);
                line.put(following);
                return;
            }
            line.put(following);
            consumed += 2;
        } else {
            line.put(unit);
            consumed += 1;
        }
        if (consumed >= maximum || !next(unit)) {
            return;
        }
    }
}

} // namespace Detail

// The line rule of readLn over any source of units: next(unit) stores the next unit, or gives
// false at the end. At most maximum units are consumed, one at a time and never ahead; the
// line keeps its end ("\r\n" or "\n"), and a carriage return followed by anything else is
// dropped. False only when not one unit could be read.
template <typename T, typename Next>
bool readLineFrom(DataStructures::TString<T>& output, std::uint32_t maximum, Next next) {
    output.empty();
    if (maximum == 0) {
        return true;
    }
    T unit{};
    if (!next(unit)) {
        return false;
    }
    Detail::LineBlock<T> line(output);
    Detail::collectLine(line, unit, maximum, next);
    line.flush();
    return true;
}

} // namespace Zelo::Kor::Stream
