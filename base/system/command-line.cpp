/*
 * Splits command lines into words, removes their quoting, and builds the argument array of the
 * running process from the proc file system. Both splitters walk the text with forEachWord, so
 * they agree on where words end; one can keep the quoting, the other strips it through
 * unescapeArgument. The process's own arguments arrive already split and bypass that scan.
 */
#include "base/system/command-line.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace Zelo::Kor::Application {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Scans from just after an opening quote to just after its closing quote (or to the end); a
// backslash takes the next character with it, so an escaped quote does not close.
const char* skipQuoted(const char* at) {
    while (*at && *at != '"') {
        if (*at == '\\' && at[1]) {
            ++at;
        }
        ++at;
    }
    return *at ? at + 1 : at;
}

// Returns the end of the word that begins at a non-blank character.
const char* wordEnd(const char* at) {
    // A word that opens with a quote ends right at its closing quote, while a quote met later only
    // protects blanks: "a b"c gives two words, but a"b c"d stays one.
    if (*at == '"') {
        return skipQuoted(at + 1);
    }
    while (*at && !isBlank(*at)) {
        if (*at == '\\') {
            // The character after a backslash is stepped over unseen, so an escaped quote or blank
            // does not act here. A backslash at the very end advances by one only, to stop on the
            // terminator.
            at += at[1] ? 2 : 1;
        } else if (*at == '"') {
            at = skipQuoted(at + 1);
        } else {
            ++at;
        }
    }
    return at;
}

template <class TVisit> void forEachWord(const char* text, TVisit visit) {
    const char* at = text;
    for (;;) {
        while (isBlank(*at)) {
            ++at;
        }
        if (!*at) {
            return;
        }
        const char* end = wordEnd(at);
        visit(at, end);
        at = end;
    }
}

char* copyOf(const char* begin, std::size_t length) {
    char* copy = new char[length + 1];
    std::memcpy(copy, begin, length);
    copy[length] = 0;
    return copy;
}

std::string executablePath() {
    char path[4096];
    // readlink adds no terminator, so the returned length alone bounds the path; a failure gives
    // an empty string.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The kernel keeps the arguments already split, NUL after each; the first is the program name.
std::vector<std::string> processArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    // Two NULs in a row give an empty piece, which keeps empty arguments in their places.
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find('\0', at);
        if (end == std::string::npos) {
            end = all.size();
        }
        arguments.emplace_back(all, at, end - at);
        at = end + 1;
    }
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    return arguments;
}

} // namespace

void splitCommandLine(bool store, const char* text, std::uint32_t& count, char** argv) {
    count = 1;
    forEachWord(text, [&](const char* begin, const char* end) {
        if (store) {
            argv[count] = copyOf(begin, static_cast<std::size_t>(end - begin));
        }
        ++count;
    });
}

void unescapeArgument(char* argument) {
    char* out = argument;
    for (const char* in = argument; *in;) {
        if (*in == '\\') {
            std::size_t run = std::strspn(in, "\\");
            if (in[run] != '"') {
                std::memmove(out, in, run);
                out += run;
                in += run;
                continue;
            }
            std::memset(out, '\\', run / 2);
            out += run / 2;
            in += run + 1;
            if (run % 2) {
                *out++ = '"';
            }
            continue;
        }
        if (*in != '"') {
            *out++ = *in;
        }
        ++in;
    }
    *out = 0;
}

std::vector<std::string> splitArguments(const char* text) {
    std::vector<std::string> words;
    forEachWord(text, [&](const char* begin, const char* end) {
        std::string word(begin, end);
        unescapeArgument(word.data());
        // Unescaping may have moved the terminator forward, so the string's length is cut to match
        // it.
        word.resize(std::strlen(word.c_str()));
        words.push_back(std::move(word));
    });
    return words;
}

void getArgcArgv(int& argc, char**& argv) {
    std::vector<std::string> arguments = processArguments();
    arguments.insert(arguments.begin(), executablePath());
    argc = static_cast<int>(arguments.size());
    // The parentheses zero every slot: this supplies the closing null and lets freeArgcArgv run
    // over slots not yet filled when a copy throws.
    argv = new char*[arguments.size() + 1]();
    try {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            argv[i] = copyOf(arguments[i].data(), arguments[i].size());
        }
    } catch (...) {
        freeArgcArgv(argc, argv);
        throw;
    }
}

void freeArgcArgv(int argc, char** argv) {
    if (argv == nullptr) {
        return;
    }
    for (int i = 0; i < argc; ++i) {
        delete[] argv[i];
    }
    delete[] argv;
}

} // namespace Zelo::Kor::Application
