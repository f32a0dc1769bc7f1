/*
 * Three exported functions, one per character width, run the same template, which streams the
 * input line by line through the replacement pairs into a ReplacementFile. Arguments are tested
 * before a file is opened, and commit() comes last, so each early return leaves the output
 * uncommitted.
 */
#include "base/system/shell-text-replace.hpp"

#include "base/datastructures/string-functions.hpp"
#include "base/stream/file.hpp"
#include "base/stream/stream.hpp"
#include "base/system/native-file.hpp"
#include "base/system/native-path.hpp"
#include "base/system/replacement-file.hpp"
#include "base/system/shell-file.hpp"

namespace Zelo::Kor::System::Shell {

namespace {

using DataStructures::TString;

// Reading a pair's elements extends a short pair with empty texts, as its use does.
template <typename T> bool hasEmptyFindText(ReplacementPairs<T>& pairs) {
    // All pairs are tested before the copy starts, because an empty text to find matches nowhere
    // definite.
    for (std::uint32_t i = 0; i < pairs.getLength(); ++i) {
        pairs.index(i).index(1);
        if (pairs.index(i).index(0).isEmpty()) {
            return true;
        }
    }
    return false;
}

// Each pair works on the result of the pair before it, so order matters: (a, b) followed by (b, c)
// turns "a" into "c".
template <typename T> TString<T> replaceAll(TString<T> line, ReplacementPairs<T>& pairs) {
    for (std::uint32_t i = 0; i < pairs.getLength(); ++i) {
        auto& pair = pairs.index(i);
        line = TString<T>::replace(line, pair.index(0), pair.index(1));
    }
    return line;
}

template <typename T>
bool replaceText(const char* input, const char* output, ReplacementPairs<T>& pairs, std::uint32_t maximum) {
    std::string source = nativePath(input);
    std::string target = nativePath(output);
    if (maximum == 0 || hasEmptyFindText(pairs) || Native::isSameFile(source, target)) {
        return false;
    }
    File in;
    // The input is opened first, so a missing input does not leave a newly created output folder
    // behind.
    if (!in.openReadOnly(source.c_str()) || !mkdirFilePath(output)) {
        return false;
    }
    ReplacementFile out(target);
    if (!out.isOpen()) {
        return false;
    }
    TString<T> line;
    // Pairs see one line at a time, so a text that runs from one line into the next is not found.
    while (Stream::readLn(in, line, maximum)) {
        TString<T> replaced = replaceAll(line, pairs);
        // The length counts units while write takes bytes: 3 UTF-32 units make 12 bytes.
        if (!out.write(replaced.data(), std::uint64_t{replaced.length()} * sizeof(T))) {
            return false;
        }
    }
    return out.commit();
}

} // namespace

bool fileReplaceText(const char* input, const char* output, ReplacementPairs<char>& pairs,
                     std::uint32_t maximumLineLength) {
    return replaceText(input, output, pairs, maximumLineLength);
}

bool fileReplaceTextUtf16(const char* input, const char* output, ReplacementPairs<unsigned short>& pairs,
                          std::uint32_t maximumLineLength) {
    return replaceText(input, output, pairs, maximumLineLength);
}

bool fileReplaceTextUtf32(const char* input, const char* output, ReplacementPairs<unsigned int>& pairs,
                          std::uint32_t maximumLineLength) {
    return replaceText(input, output, pairs, maximumLineLength);
}

} // namespace Zelo::Kor::System::Shell
