/*
 * Evaluates script expressions and compares each result with its expected text, to check the
 * string functions as scripts reach them. One table covers plain strings, one the UTF-16 and
 * UTF-32 texts made by Convert, and one the conversions and Array join. Each table is evaluated
 * inside inExecutive.
 */
#include "library-fixture.hpp"

namespace LibraryTest {

// The natives read `this` and their arguments through the values' own conversions.
TEST(TextNatives, StringPrototype) {
    // Doubled backslashes leave the escape for the script to decode. The second lastIndexOf
    // argument is a distance from the end: with 1, the match at 3 would reach too far, so 0 is
    // found. matchAscii takes text and pattern as arguments, hence the empty receiver.
    const Evaluation cases[] = {
        {"'abc'.indexOf('')", "0"},
        {"'abc'.indexOf('', 3)", "3"},
        {"'abc'.indexOf('', 4)", "-1"},
        {"'abc'.indexOf('c', -5)", "2"},
        {"'abcabc'.lastIndexOf('abc')", "3"},
        {"'abcabc'.lastIndexOf('abc', 1)", "0"},
        {"'hello'.substring(1)", "ello"},
        {"'hello'.substring(1, -1)", "ello"},
        {"'hello'.substring(9, 1)", ""},
        {"'a-b'.toUpperCaseAscii()", "A-B"},
        {"'A-B'.toLowerCaseAscii()", "a-b"},
        {"'aaa'.replace('aa', 'b')", "ba"},
        {"'abc'.replace('', 'x')", "abc"},
        {"''.matchAscii('FILE.TXT', 'file.txt')", "true"},
        {"''.matchAscii('File.TXT', '*.txt')", "true"},
        {"'\\xE9'.getElement(0)", "-23"},
        {"'ab'.getElement()", "0"},
        {"'  a b \\r\\n'.trim()", "a b"},
        {"'a,b,,c'.split(',').length", "4"},
        {"'a,b,,c'.split(',')[3]", "c"},
        {"Script.isNull('abc'.split(','))", "true"},
        {"'ab'.split('').length", "4"},
        {"'a\"\\n\\x01'.encodeC()", "\"a\\\"\\n\\x01\""},
        {"'\\xE9'.encodeCX()", "\\xE9"},
        {"'\\x00\\xAB'.toHexUppercase()", "00AB"},
        {"(12).indexOf === undefined", "true"},
        {"Utf8 === String", "true"},
    };
    inExecutive([&] { expectEvaluations(cases); });
}

TEST(TextNatives, WidePrototypes) {
    // Unlike plain strings, a negative start finds nothing here. The emoji U+1F600 is the single
    // unit 128512 in UTF-32, but starts with the surrogate 55357 in UTF-16. Trimming leaves CR and
    // LF, so four units remain, and the invalid byte FF is converted to a question mark.
    const Evaluation cases[] = {
        {"Convert.toUtf16('abc').indexOf('c', -1)", "-1"},
        {"Convert.toUtf16('abc').indexOf('c', 1.9)", "2"},
        {"Convert.toUtf32('abc').substring(-1, 2).length", "0"},
        {"Convert.toUtf16('\\xF0\\x9F\\x98\\x80').getElement(0)", "55357"},
        {"Convert.toUtf32('\\xF0\\x9F\\x98\\x80').getElement(0)", "128512"},
        {"Convert.toUtf16(' \\tab\\r\\n').trim().length", "4"},
        {"Convert.toUtf16('aXb').split('X')[1].toUpperCaseAscii()", "B"},
        {"Script.isNull(Convert.toUtf32('abc').split('X'))", "true"},
        {"Convert.toUtf32('').matchAscii('ABC', 'a*')", "true"},
        {"Convert.toUtf32('\\xC3\\xA9').encodeCX()", "\\xE9"},
        {"Convert.toUtf16('a\\xFFb').indexOf('?')", "1"},
        {"Convert.toUtf16('a').replace('a', 'bc')", "bc"},
        {"Convert.toUtf32('\\xC4\\x81').toHexUppercase()", "0101"},
    };
    inExecutive([&] { expectEvaluations(cases); });
}

TEST(TextNatives, ConvertAndJoin) {
    // A negative number of decimals acts like none. join() without a separator inserts the word
    // undefined, and called on something that isn't an array it returns undefined. toStringSource
    // quotes numbers and null as well.
    const Evaluation cases[] = {
        {"Convert.toStringSource('a\"b')", "\"a\\\"b\""},
        {"Convert.toStringSource(5)", "\"5\""},
        {"Convert.toStringSource(null)", "\"null\""},
        {"Convert.toUtf8(1.5) === Convert.toString(1.5)", "true"},
        {"Convert.toBoolean('')", "false"},
        {"Convert.toBoolean('0')", "true"},
        {"Convert.toNumber('42')", "42"},
        {"Convert.numberFormat(3.14159, 2)", "3.14"},
        {"Convert.numberFormat(1, -3)", "1"},
        {"Convert.numberFormat(1)", "1"},
        {"Convert.numberFormat(-0.5, 1)", "-0.5"},
        {"Convert.numberFormat(100000000000000000000, 0)", "100000000000000000000"},
        {"Convert.numberFormat(0/0, 2)", "NaN"},
        {"Convert.numberFormat(-1/0, 2)", "-Infinity"},
        {"[1,2,3].join('-')", "1-2-3"},
        {"[].join(',')", ""},
        {"[1,2].join()", "1undefined2"},
        {"[1,[2,3]].join(';')", "1;2,3"},
        {"Script.isUndefined(Array.prototype.join.call('abc', ','))", "true"},
    };
    inExecutive([&] { expectEvaluations(cases); });
}

} // namespace LibraryTest
