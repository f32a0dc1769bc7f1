#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Nuvra::Script {

// Where one step of a script error happened: the source fields of an instruction.
struct StackTraceEntry {
    std::uint32_t sourceSymbol = 0; // 0: an instruction without source, which prints nothing
    std::int32_t position = 0;      // bytes read when the instruction was compiled, the first being 1
    std::int32_t line = 0;
    std::int32_t column = 0;
};

// The text of one entry whose source name is known: "#" and a path, or "@" and the whole
// source text. The heading line, then, when the source can be read, an excerpt of the
// line with a caret under the place. Any other name gives the empty text.
std::string stackTraceEntryText(std::string_view sourceName, const StackTraceEntry& entry);

} // namespace Nuvra::Script
