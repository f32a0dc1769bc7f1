#include "script/runtime/vm/stack-trace-text.hpp"

#include "base/stream/scoped-file.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Nuvra::Script {

namespace {

// How far the excerpt reaches back from the place, and beyond it.
constexpr std::int64_t excerptBack = 55;
constexpr std::int64_t excerptAhead = 20;

// The bytes of a source, read at any offset; files stay on disk.
class SourceBytes {
public:
    virtual ~SourceBytes() = default;
    // The byte at an offset, or -1 past either end.
    virtual int at(std::int64_t offset) = 0;
};

class MemorySource final : public SourceBytes {
public:
    explicit MemorySource(std::string_view text) : text(text) {}
    int at(std::int64_t offset) override {
        if (offset < 0 || offset >= static_cast<std::int64_t>(text.size())) {
            return -1;
        }
        return static_cast<unsigned char>(text[static_cast<std::size_t>(offset)]);
    }

private:
    std::string_view text;
};

class FileSource final : public SourceBytes {
public:
    explicit FileSource(const std::string& path) : file(std::fopen(path.c_str(), "rbe")) {}
    bool isOpen() const { return file != nullptr; }
    int at(std::int64_t offset) override {
        if (offset < 0 || ::fseeko(file.get(), offset, SEEK_SET) != 0) {
            return -1;
        }
        const int c = std::fgetc(file.get());
        return c == EOF ? -1 : c;
    }

private:
    Zelo::Kor::Stream::ScopedFile file;
};

bool endsLine(int c) {
    return c < 0 || c == '\n' || c == '\r';
}

// The line around the place, cut to a window that keeps the place in view, with a caret
// under it. A place before the first line start or on the last line (no line end) still
// gets its excerpt; a place outside the source gets none.
std::string excerpt(SourceBytes& source, std::int64_t place) {
    if (source.at(place) < 0) {
        return {};
    }
    std::int64_t start = place;
    while (start > 0 && place - start < excerptBack && !endsLine(source.at(start - 1))) {
        --start;
    }
    std::string text = "...  ";
    const std::int64_t limit = place + excerptAhead;
    for (std::int64_t offset = start; offset < limit; ++offset) {
        const int c = source.at(offset);
        if (endsLine(c)) {
            break;
        }
        text += c == '\t' ? ' ' : static_cast<char>(c);
    }
    text += "  ...\n     ";
    text.append(static_cast<std::size_t>(place - start), ' ');
    text += "^\n";
    return text;
}

std::string headingPlace(const StackTraceEntry& entry) {
    char text[96];
    std::snprintf(text, sizeof text, "line %d column %d pos %d\n", entry.line, entry.column, entry.position);
    return text;
}

} // namespace

std::string stackTraceEntryText(std::string_view sourceName, const StackTraceEntry& entry) {
    if (sourceName.empty() || (sourceName[0] != '#' && sourceName[0] != '@')) {
        return {};
    }
    const std::string_view rest = sourceName.substr(1);
    // The position counts bytes read, so the place itself is the byte before it.
    const std::int64_t place = std::max<std::int64_t>(entry.position - 1, 0);
    if (sourceName[0] == '@') {
        MemorySource source(rest);
        return "- memory " + headingPlace(entry) + excerpt(source, place);
    }
    const std::string path(rest);
    std::string text = "- file " + path + " " + headingPlace(entry);
    FileSource source(path);
    if (source.isOpen()) {
        text += excerpt(source, place);
    }
    return text;
}

} // namespace Nuvra::Script
