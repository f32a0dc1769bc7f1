// UTF-16 and UTF-32 texts: made by Convert, measured in units, searched and cut with the count
// rules of the wide families, trimmed of blanks only, escaped per unit, and mixed freely with
// 8-bit texts, which are converted from UTF-8 with "?" for what is not UTF-8.
Script.include("include/helpers.js");

var u16 = Convert.toUtf16("abc");
var u32 = Convert.toUtf32("abc");
show("types", typeof(u16) + " " + typeof(u32) + " " + Script.isString(u16) + " " + Script.isString(u32));
show("lengths", u16.length + " " + u32.length);
show("indexOf from -1", u16.indexOf("c", -1) + " " + u32.indexOf("c", -1) + " " + "abc".indexOf("c", -1));
show("indexOf from a fraction", u16.indexOf("c", 1.9) + " " + u32.indexOf("c", 1.9));
show("indexOf from NaN", u16.indexOf("a", NaN));
show("lastIndexOf", Convert.toUtf16("abab").lastIndexOf("ab") + " " + Convert.toUtf32("abab").lastIndexOf("ab", 1));
show("substring from -1", "[" + u16.substring(-1, 2) + "] [" + u32.substring(-1, 2) + "] [" + "abc".substring(-1, 2) + "]");
show("wide lastIndexOf", Convert.toUtf16("abcab").lastIndexOf("a", -1) + " " + Convert.toUtf16("abcab").lastIndexOf("b", 1));
show("wide substring counts", Convert.toUtf16("abcab").substring(1, -1) + " " + Convert.toUtf32("abc").substring(NaN, 2));
show("conversion stops at NUL", Convert.toUtf32("a\x00b").length);
show("replace empty search", Convert.toUtf16("ab").replace("", "x"));
show("substring", u16.substring(1) + " " + u32.substring(0, 2) + " " + typeof(u16.substring(1)));
show("case", Convert.toUtf16("aBc").toUpperCaseAscii() + " " + Convert.toUtf32("aBc").toLowerCaseAscii());
show("replace", Convert.toUtf16("aaa").replace("aa", "b") + " " + Convert.toUtf32("a-b-c").replace("-", "+"));
show("match", Convert.toUtf32("").matchAscii("ABC", "a*") + " " + Convert.toUtf16("").matchAscii("abc", "a?d"));
var wideMatches = "";
var wides = [Convert.toUtf16(""), Convert.toUtf32("")];
for (var w = 0; w < wides.length; w++) {
    wideMatches += " " + wides[w].matchAscii("File.TXT", "*.txt") + " " + wides[w].matchAscii("a.txt.bak", "*.txt") +
        " " + wides[w].matchAscii("abc", "*?");
}
show("match whole texts", wideMatches);

var smile = "\xf0\x9f\x98\x80";
var s16 = Convert.toUtf16(smile);
var s32 = Convert.toUtf32(smile);
show("a character above U+FFFF", s16.length + " " + s32.length + " " + smile.length);
show("units", s16.getElement(0) + " " + s16.getElement(1) + " " + s32.getElement(0));
show("replacement character", Convert.toUtf16("\xef\xbf\xbd").getElement(0));
show("element out of range", u16.getElement(3) + " " + u16.getElement(-1) + " " + u32.getElement(9));
show("invalid UTF-8", Convert.toUtf16("a\xffb") + " " + Convert.toUtf32("a\xffb").length);
show("back to UTF-8", Convert.toString(s16) === smile);

var padded = Convert.toUtf16(" \tx y\t \r\n");
show("trim keeps line ends", padded.trim().length + " " + padded.trim().substring(0, 3));
show("trim of blanks", "[" + Convert.toUtf32("  \t ").trim() + "]");

show("split", listed(Convert.toUtf16("aXb").split("X"), true));
show("split 32", listed(Convert.toUtf32("a, b").split(", "), true));
show("split without the separator", listed(u16.split("-"), true));
show("search for invalid UTF-8", Convert.toUtf16("a?b").indexOf("\xff"));

show("encodeC", Convert.toUtf16("a\"\n").encodeC());
show("encodeCX of U+00E9", Convert.toUtf32("\xc3\xa9").encodeCX() + " " + Convert.toUtf16("\xc3\xa9").encodeCX());
show("encodeCX of DEL", Convert.toUtf16("\x7f").encodeCX());
show("hex", Convert.toUtf16("\x01A").toHexUppercase() + " " + Convert.toUtf32("\xc3\xa9").toHexUppercase());

show("equal to its 8-bit text", (u16 == "abc") + " " + (u32 === "abc") + " " + (u16 == u32));
show("plus gives a String", typeof(u16 + 1) + " " + (u16 + 1));
show("compare", Script.compare(u16, "abd") + " " + (u32 < "abd"));
