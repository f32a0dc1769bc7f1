#pragma once

#include "base/datastructures/string.hpp"
#include "tests/script/vm/python-oracle.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Nuvra::Script::Testing {

using Zelo::Kor::DataStructures::TString;

// Each byte of the text becomes one unit, so one table of byte texts serves the three families.
template <typename T> TString<T> units(const std::string& bytes) {
    std::vector<T> out;
    for (const char c : bytes) {
        out.push_back(static_cast<T>(static_cast<unsigned char>(c)));
    }
    return TString<T>(out.data(), static_cast<std::uint32_t>(out.size()));
}

template <typename T> TString<T> units(std::initializer_list<std::uint32_t> values) {
    std::vector<T> out;
    for (const std::uint32_t value : values) {
        out.push_back(static_cast<T>(value));
    }
    return TString<T>(out.data(), static_cast<std::uint32_t>(out.size()));
}

// The units of a text as numbers, for comparisons that show every unit on failure.
template <typename T> std::vector<std::uint32_t> valuesOf(const TString<T>& text) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < text.length(); ++i) {
        out.push_back(static_cast<std::make_unsigned_t<T>>(text[i]));
    }
    return out;
}

inline std::vector<std::uint32_t> valuesOf(const std::string& bytes) {
    return valuesOf(units<char>(bytes));
}

// Units up to 255 back to bytes; wider units fail the test.
template <typename T> std::string bytesOf(const TString<T>& text) {
    std::string out;
    for (const std::uint32_t value : valuesOf(text)) {
        EXPECT_LE(value, 0xFFu);
        out += static_cast<char>(value);
    }
    return out;
}

inline std::string hexOf(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

// Python's byte-string operations answer one request per line: an operation name and its arguments, texts
// as hexadecimal. Answers are kept, so the three families ask once.
inline const char* textOracleProgram = R"(import ast, fnmatch, sys
for line in sys.stdin:
    f = line.rstrip('\n').split(' ')
    op = f[0]
    b = lambda i: bytes.fromhex(f[i])
    if op == 'find':
        print(b(1).find(b(2), int(f[3])))
    elif op == 'rfind':
        h, d = b(1), int(f[3])
        print(-1 if d > len(h) else h.rfind(b(2), 0, len(h) - d))
    elif op == 'split':
        h, s = b(1), b(2)
        print('null' if s not in h else '[' + ','.join(p.hex() for p in h.split(s)) + ']')
    elif op == 'strip':
        print(b(1).strip(b(2)).hex())
    elif op == 'replace':
        print(b(1).replace(b(2), b(3)).hex())
    elif op == 'upper':
        print(b(1).upper().hex())
    elif op == 'lower':
        print(b(1).lower().hex())
    elif op == 'match':
        print('true' if fnmatch.fnmatchcase(b(1).lower(), b(2).lower()) else 'false')
    elif op == 'hex':
        print(b(1).hex().upper())
    elif op == 'literal':
        print(ast.literal_eval('b' + b(1).decode('latin-1')).hex())
    elif op == 'fixed':
        print('%.*f' % (int(f[2]), float.fromhex(f[1])))
    else:
        print('?')
)";

// Answers for the requests, in order; empty when Python cannot be run.
inline std::vector<std::string> askTextOracle(const std::vector<std::string>& requests) {
    static std::map<std::string, std::string> answers;
    std::vector<std::string> missing;
    for (const auto& request : requests) {
        if (answers.find(request) == answers.end()) {
            missing.push_back(request);
        }
    }
    if (!missing.empty()) {
        const std::vector<std::string> fresh = runPythonOracle(textOracleProgram, missing);
        if (fresh.size() != missing.size()) {
            return {};
        }
        for (std::size_t i = 0; i < missing.size(); ++i) {
            answers[missing[i]] = fresh[i];
        }
    }
    std::vector<std::string> out;
    for (const auto& request : requests) {
        out.push_back(answers[request]);
    }
    return out;
}

// Collects requests for the text oracle with our answers, then compares them all in one Python run.
class OracleCheck {
public:
    void add(std::string request, std::string ours) {
        requests.push_back(std::move(request));
        answers.push_back(std::move(ours));
    }

    // False (and the test skipped) when Python cannot be run.
    bool verify() const {
        const std::vector<std::string> expected = askTextOracle(requests);
        if (expected.empty() && !requests.empty()) {
            return false;
        }
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(answers[i], expected[i]) << requests[i];
        }
        return true;
    }

private:
    std::vector<std::string> requests;
    std::vector<std::string> answers;
};

} // namespace Nuvra::Script::Testing
