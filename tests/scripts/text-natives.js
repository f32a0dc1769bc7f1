// The natives of 8-bit texts: searches with their start rules, substring bounds, case mapping
// up to a NUL byte, replace without overlaps, the wildcard match, bytes as signed numbers, trim,
// split and its null result, C escaping and upper-case hexadecimal.
Script.include("include/helpers.js");

show("indexOf empty", "abc".indexOf(""));
show("indexOf empty at the end", "abc".indexOf("", 3));
show("indexOf empty past the end", "abc".indexOf("", 4));
show("indexOf from a negative start", "abc".indexOf("c", -5));
show("indexOf from a fraction", "abcabc".indexOf("b", 1.9));
show("indexOf missing", "abc".indexOf("d"));
show("indexOf of a number", "a12b".indexOf(12));
show("lastIndexOf", "abcabc".lastIndexOf("abc"));
show("lastIndexOf 1 from the end", "abcabc".lastIndexOf("abc", 1));
show("lastIndexOf empty", "abc".lastIndexOf(""));
show("lastIndexOf too far", "abc".lastIndexOf("a", 3));

show("substring from", "hello".substring(1));
show("substring count", "hello".substring(1, 2));
show("substring past the end", "hello".substring(3, 100));
show("substring count -1", "hello".substring(1, -1));
show("substring start past the end", "[" + "hello".substring(9, 1) + "]");
show("substring count 0", "[" + "hello".substring(1, 0) + "]");
show("substring negative start", "hello".substring(-2, 2));
show("substring count keeps its low 32 bits", "hello".substring(1, 4294967297) + "[" + "hello".substring(0, 4294967296) + "]");
show("substring NaN count", "hello".substring(2, NaN));

show("upper", "a-b".toUpperCaseAscii());
show("lower", "MiXeD 42".toLowerCaseAscii());
show("upper stops at NUL", "ab\x00cd".toUpperCaseAscii().length);
show("upper keeps high bytes", "\xc3\xa9a".toUpperCaseAscii().toHexUppercase());

show("replace pairs", "aaaa".replace("aa", "b"));
show("replace without overlap", "aaa".replace("aa", "b"));
show("replace longer text", "abc".replace("abcd", "x"));
show("replace with nothing", "abc".replace("b", ""));
show("replace at the end", "abcbc".replace("bc", "X"));
show("replace not searched again", "ab".replace("a", "aa"));
show("replace empty search", "abc".replace("", "x"));

var s = "";
show("match case-blind after a star", s.matchAscii("File.TXT", "*.txt"));
show("match case-blind letters", s.matchAscii("FILE.TXT", "file.txt"));
show("match ?", s.matchAscii("abc", "a?c"));
show("match a text going on past the pattern", s.matchAscii("a.txt.bak", "*.txt"));
show("match star", s.matchAscii("abc", "*"));
show("match empty", s.matchAscii("", ""));
show("match empty pattern", s.matchAscii("a", ""));
show("match star then ?", s.matchAscii("abc", "*?"));
show("match short text", s.matchAscii("ab", "*bc"));
show("match inner star", s.matchAscii("abXYcd", "ab*cd"));
show("match too short", s.matchAscii("ab", "abc"));
show("match a star taking more", s.matchAscii("aXbXc", "*x?"));
show("match stars between runs", s.matchAscii("Mississippi.LOG", "m*SIP*.log"));

show("element", "A".getElement(0));
show("element of a high byte", "\xe9".getElement(0));
show("element of 255", "\xff".getElement(0));
show("element at the length", "ab".getElement(2));
show("element past the length", "ab".getElement(3));
show("element at -1", "ab".getElement(-1));
show("element at a fraction", "ab".getElement(1.7));
show("element of NUL", "a\x00b".getElement(1) + " " + "a\x00b".getElement(2));

show("trim", "[" + "  a b \r\n".trim() + "]");
show("trim blanks", "[" + "   ".trim() + "]");
show("trim empty", "[" + "".trim() + "]");
show("trim ends at NUL", "  a\x00 ".trim().length);
show("trim tabs", "[" + "\tx\t".trim() + "]");

show("split", listed("a,b,,c".split(",")));
show("split without the separator", listed("abc".split(",")));
show("split trailing separator", listed("a,".split(",")));
show("split long separator", listed("x--y--z".split("--")));
show("split empty separator", listed("ab".split("")));
show("split NUL", listed("a\x00b".split("\x00")));

show("encodeC", "a\"\n\x01".encodeC());
show("encodeC of quotes and backslash", "it's \\ \t\r".encodeC());
show("encodeCX", "'".encodeCX());
show("encodeCX of a high byte", "\xe9".encodeCX());
show("encodeCX of NUL and DEL", "\x00\x7f".encodeCX());
show("hex", "\x00\xab".toHexUppercase());
show("hex of text", "Hi!".toHexUppercase());

show("Utf8 is String", Utf8 === String);
show("length counts bytes", "\xc3\xa9".length);
