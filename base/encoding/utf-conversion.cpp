/*
 * Converts text between UTF-8, UTF-16 and UTF-32 with one loop shared by the six public functions.
 * Overloads of decode and encode, picked by unit type, supply the format-specific steps, with a
 * plain code point passed between them. A writer appends the results to a growing string, whose
 * length is only brought up to date when it grows or finishes.
 */
#include "base/encoding/utf-conversion.hpp"

#include "base/encoding/code-point.hpp"

#include <algorithm>
#include <cstdint>

namespace Zelo::Kor::Encoding {

using DataStructures::TString;

namespace {

struct Decoded {
    bool valid;
    unsigned int codePoint;
    unsigned int consumed;
};

Decoded decode(const char* units) {
    Decoded d{};
    d.valid = utf8DecodeCodePoint(units, d.codePoint, d.consumed);
    return d;
}

Decoded decode(const unsigned short* units) {
    Decoded d{};
    d.valid = utf16DecodeCodePoint(units, d.codePoint, d.consumed);
    return d;
}

// Each unit is a whole code point, so even an invalid one consumes exactly one unit.
Decoded decode(const unsigned int* units) {
    return {isAcceptableCodePoint(*units), *units, 1};
}

unsigned int encode(unsigned int c, char* out) {
    return utf8EncodeCodePoint(c, out);
}
unsigned int encode(unsigned int c, unsigned short* out) {
    return utf16EncodeCodePoint(c, out);
}
// Performs no check of its own; convert passes only code points that decode accepted.
unsigned int encode(unsigned int c, unsigned int* out) {
    *out = c;
    return 1;
}

constexpr std::uint32_t maximumUnitsPerCodePoint = 4;

// Writes straight into the output's buffer, growing it geometrically when a character does not fit.
template <typename Out> class UnitWriter {
public:
    explicit UnitWriter(std::uint64_t expected) { reserve(expected); }

    void ensure(std::uint32_t units) {
        if (static_cast<std::uint64_t>(end - out) < units) {
            // Asking for at least the present capacity again keeps the number of regrowths low on
            // long output.
            reserve(std::max<std::uint64_t>(units, text.getReference()->capacity));
        }
    }

    void putUnit(Out unit) { *out++ = unit; }
    void putCodePoint(unsigned int codePoint) { out += encode(codePoint, out); }

    // A replacement can be longer than the room made for one code point, so it makes its own. An
    // empty one simply drops the invalid sequence.
    void putUnits(const TString<Out>& units) {
        ensure(units.length());
        std::copy(units.data(), units.data() + units.length(), out);
        out += units.length();
    }

    TString<Out> finish() {
        commit();
        return text;
    }

private:
    void commit() { text.setLength(static_cast<std::uint32_t>(out - text.data())); }

    void reserve(std::uint64_t units) {
        // Growth preserves and continues from the recorded length, so units written since the last
        // commit must be counted first. On the first call nothing has been written yet.
        if (out != nullptr) {
            commit();
        }
        out = text.reserveAppend(units);
        // Recomputed with out, as the buffer may have moved; the last unit is left for the
        // terminator.
        end = text.data() + text.getReference()->capacity - 1;
    }

    TString<Out> text;
    Out* out = nullptr;
    const Out* end = nullptr;
};

// Out is deduced from the replacement. For example, UTF-8 F0 9F 98 80 decodes to 0x1F600 with four
// units consumed, and is written to UTF-16 as D83D DE00.
template <typename In, typename Out>
TString<Out> convert(const TString<In>& source, const TString<Out>& replacement) {
    const In* in = source.data();
    UnitWriter<Out> writer(source.length());
    while (*in != 0) {
        // Without the unsigned type, a UTF-8 lead byte in a signed char would be negative and pass
        // the ASCII test below.
        const auto unit = static_cast<std::make_unsigned_t<In>>(*in);
        writer.ensure(maximumUnitsPerCodePoint);
        if (unit < 0x80) {
            writer.putUnit(static_cast<Out>(unit));
            ++in;
            continue;
        }
        const Decoded d = decode(in);
        if (d.valid) {
            writer.putCodePoint(d.codePoint);
        } else {
            // For E2 82 41, decode consumes two bytes, so one replacement is written and the 41 is
            // read next as "A".
            writer.putUnits(replacement);
        }
        in += d.consumed;
    }
    return writer.finish();
}

} // namespace

Utf16String utf8ToUtf16(const Utf8String& source, const Utf16String& replacement) {
    return convert(source, replacement);
}
Utf32String utf8ToUtf32(const Utf8String& source, const Utf32String& replacement) {
    return convert(source, replacement);
}
Utf8String utf16ToUtf8(const Utf16String& source, const Utf8String& replacement) {
    return convert(source, replacement);
}
Utf32String utf16ToUtf32(const Utf16String& source, const Utf32String& replacement) {
    return convert(source, replacement);
}
Utf8String utf32ToUtf8(const Utf32String& source, const Utf8String& replacement) {
    return convert(source, replacement);
}
Utf16String utf32ToUtf16(const Utf32String& source, const Utf16String& replacement) {
    return convert(source, replacement);
}

} // namespace Zelo::Kor::Encoding
