/*
 * Turns a file or a text into instructions appended to the executive's program. The public entries
 * lead to compileFileWith or compileStringWith, which build a Source and hand it to compileSource,
 * where the parser writes through the assembler. Result, end position and name stay in the compile
 * fields for the host to read. compileSource throws unless the machine has been started.
 */
#include "script/runtime/executive/executive.hpp"

#include "base/language/error.hpp"
#include "base/stream/file.hpp"
#include "base/system/shell-path.hpp"
#include "script/compiler/asm.hpp"
#include "script/compiler/input.hpp"
#include "script/compiler/parser.hpp"
#include "script/runtime/value/symbol-list.hpp"

#include <cstring>
#include <limits>

namespace Nuvra::Script {

using Zelo::Kor::Language::Error;

// Where the text of one compilation comes from: the reader and the source name that every
// instruction compiled from it carries.
struct ExecutiveX_::Source {
    Input& input;
    String name;
    std::uint32_t skipLines;
    const Parameters* parameters; // null unless the text is a function body
};

namespace {

// Reads up to and including the line feed that ends the last skipped line, counting as the
// parser would, so positions keep counting from the start of the source. A count of 0
// skips nothing.
void skipLines(Input& input, std::uint32_t lines) {
    // With a count of 2 and a, b and c on separate lines, reading stops in front of c. If the
    // input ends first, the loop gives up and the parser starts at the end.
    while (lines > 0) {
        const std::int32_t line = input.line();
        if (!input.read()) {
            return;
        }
        if (input.line() != line) {
            --lines;
        }
    }
}

} // namespace

Asm& ExecutiveX_::requireAssembler() const {
    if (!assembler) {
        throw Error("virtual machine not started");
    }
    return *assembler;
}

int ExecutiveX_::compileSource(Source& source) {
    Asm& code = requireAssembler();
    const Symbol sourceSymbol = getSymbol(source.name);
    skipLines(source.input, source.skipLines);
    int result = compileFailed;
    {
        // The inner block destroys the parser before the link map is emptied. If init or
        // declareParameters fails, nothing is parsed and result stays compileFailed.
        Parser parser;
        if (parser.init(&source.input, &code, sourceSymbol) &&
            (source.parameters == nullptr || parser.declareParameters(*source.parameters))) {
            result = parser.parse();
        }
    }
    code.emptyLinkMap();
    // The position is taken on failure too, so a host can tell where the parser stopped reading.
    compilePosition = static_cast<std::uint32_t>(source.input.position());
    compileLine = static_cast<std::uint32_t>(source.input.line());
    compileColumn = static_cast<std::uint32_t>(source.input.column());
    compileResult = result;
    return result;
}

int ExecutiveX_::compileFile(const char* fileName) {
    return compileFileSkipLines(fileName, 0);
}

int ExecutiveX_::compileFileSkipLines(const char* fileName, std::uint32_t lines) {
    return compileFileWith(fileName, lines, nullptr);
}

int ExecutiveX_::compileFileWith(const char* fileName, std::uint32_t lines, const Parameters* parameters) {
    compileName = fileName != nullptr ? fileName : "";
    const String fullPath = fileName != nullptr ? Zelo::Kor::System::Shell::realpath(fileName) : String();
    Zelo::Kor::System::File file;
    // A null name or an unresolved path ends here without an exception. This path never asks for
    // the assembler, so it gives compileNotOpened even before the machine is started.
    if (fullPath.isEmpty() || !file.openReadOnly(fullPath.data())) {
        compilePosition = 0;
        compileLine = 1;
        compileColumn = 1;
        compileResult = compileNotOpened;
        return compileResult;
    }
    Input input(&file);
    // The first character of the source name tells the origins apart: "#" is followed by the full
    // path, "@" by the compiled text itself.
    Source source{input, String("#"), lines, parameters};
    source.name += fullPath;
    return compileSource(source);
}

int ExecutiveX_::compileString(const char* text) {
    return compileStringSkipLines(text, 0);
}

int ExecutiveX_::compileStringSkipLines(const char* text, std::uint32_t lines) {
    return compileStringWith(text != nullptr ? std::string_view(text) : std::string_view(), lines, nullptr);
}

int ExecutiveX_::compileStringWith(std::string_view text, std::uint32_t lines, const Parameters* parameters) {
    compileName.empty();
    // The length is narrowed to 32 bits below; a longer text would otherwise get a source name cut
    // short.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw Error("source too long");
    }
    const auto size = static_cast<std::uint32_t>(text.size());
    Input input(text);
    Source source{input, String("@"), lines, parameters};
    source.name.append(text.data(), size);
    return compileSource(source);
}

void ExecutiveX_::compileStringX(const char* text) {
    if (compileString(text) != compileSucceeded) {
        throw Error("Compile error");
    }
}

} // namespace Nuvra::Script
