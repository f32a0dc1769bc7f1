#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/stream/memory-read.hpp"
#include "script/compiler/input.hpp"
#include "script/compiler/token.hpp"

namespace Nuvra::Script::Testing {

// Bytes outside printable ASCII (and the backslash) as \xNN, so failures show every byte.
inline std::string printable(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += c;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        out += escaped;
    }
    return out;
}

// A text, a word to match at its start, whether it matches, and what the input holds afterwards.
struct MatchCase {
    const char* text;
    const char* word;
    bool matched;
    const char* after;
};

// One source text with its reader, input and main token, wired as a compilation wires them. The
// members live on the test's stack, so none of them is ever freed through its header.
struct SourceText {
    explicit SourceText(std::string text) : bytes(std::move(text)), input(&reader) {
        reader.open(bytes.data(), static_cast<uint32_t>(bytes.size()));
        token.setInput(&input);
        token.setPositionOutputs(&position, &line, &column);
    }

    // Reads the first character and skips what precedes the first token, as the parser starts.
    SourceText& start() {
        input.read();
        token.skip();
        return *this;
    }

    std::string text() const { return std::string(token.text.data(), token.text.length()); }

    // The current character and everything after it, read raw.
    std::string remaining() {
        std::string rest;
        if (!input.atEnd()) {
            rest += input.current();
            while (input.read()) {
                rest += input.current();
            }
        }
        return rest;
    }

    // Reads the rest as the parser would meet it: tokens as "type:text", any other character as "[c]"
    // (consumed with a skip after it), and a failed string as "!string", which ends the reading.
    std::string tokens() {
        std::string out;
        while (!input.atEnd()) {
            token.reset();
            if (!out.empty()) {
                out += ' ';
            }
            if (token.readIdentifier() || token.readNumber() || token.readString()) {
                out += std::to_string(token.type) + ":" + printable(text());
                continue;
            }
            if (token.type == TokenString) {
                out += "!string";
                break;
            }
            out += "[" + printable(std::string(1, input.current())) + "]";
            input.read();
            token.skip();
        }
        return out;
    }

    std::string bytes;
    Zelo::Kor::Stream::MemoryRead reader;
    Input input;
    Token token;
    int32_t position = -1;
    int32_t line = -1;
    int32_t column = -1;
};

} // namespace Nuvra::Script::Testing
