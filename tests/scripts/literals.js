// Literals as the token reader reads them: escapes (octal, hexadecimal and "\u" giving UTF-8
// bytes), hexadecimal numbers, comments, byte-order marks between tokens, and the forms the
// language does not have (exponents, numbers starting with a point).
Script.include("include/helpers.js");

show("octal, hexadecimal and u escapes", "\101\x41\u0041");
show("u escape of U+00E9", "\u00e9".toHexUppercase());
show("surrogate pair", "\ud83d\ude00".toHexUppercase());
show("lone surrogate", "\ud83d!");
show("escapes take only their digits", "\x414\1011".length);
show("short escapes", "\b\f\v\/\'".toHexUppercase());
show("octal stops at a non-digit", "\08x".toHexUppercase());
show("line break inside a literal", "a
b".length);
show("hexadecimal", 0x10 + 0xA + 0xffffffff);
show("text then member", "abc".length);
/* a block comment ** that ends with stars **/
show("after a block comment", "ok");
// The next line holds a byte-order mark between two tokens.
show("byte-order mark", 1 +﻿ 2);
show("exponent", compileFailure("x = 1e5;"));
show("leading point", compileFailure("x = .5;"));
show("unknown escape", compileFailure("x = '\\q';"));
show("unclosed text", compileFailure("x = 'abc"));
show("unclosed comment", compileFailure("x = 1; /* never closed"));
show("hexadecimal with a letter", Script.execute("return 0x1g;"));
show("form feed is not white space", compileFailure("x = 1;\fy = 2;"));
var nines = "";
var zeros = "";
for (var i = 0; i < 400; i++) {
    nines += "9";
    zeros += "0";
}
show("decimal beyond the largest double", Script.execute("return " + nines + ";"));
show("decimal below the smallest double", Script.execute("return 0." + zeros + "1;"));
