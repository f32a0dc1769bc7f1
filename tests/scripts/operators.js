// Operators and their quirks: both sides of && and || always run and give Booleans, the 64-bit
// integer rule of the bit operators, the two remainders, comparisons of texts and numbers, loose
// and strict equality, typeof texts, and the text form of numbers.
Script.include("include/helpers.js");

var calls = "";
function note(name, result) {
    calls += name;
    return result;
}
show("and", note("a", 0) && note("b", 1));
show("or", note("c", 1) || note("d", 0));
show("both sides ran", calls);
show("or gives a Boolean", "a" || 0);
show("not empty text", !"");
show("not text", !"x");

show("precedence", 10 - 2 * 3 + 4);
show("left to right", 1 - 2 - 3);
var x;
var y;
x = y = 3;
show("chained assignment", x + y);
var n = 5;
show("compare before &&", 3 < n - 1 && n);
show("conditional nests to the right", n > 9 ? "big" : n > 4 ? "middle" : "small");

show("float remainder", 7.5 % 2);
show("negative remainder", -7 % 3);
show("remainder by zero", 5 % 0);
var r = 7.5;
r %= 2;
show("integer remainder", r);
r = -7;
r %= 3;
show("integer remainder of a negative", r);
r = 7;
r %= -3;
show("integer remainder by a negative", r);
r = 7;
r %= 0.5;
show("integer remainder by a fraction", r);

show("and with a negative", 5 & -1);
show("negative and", -6 & 3);
show("or with a negative left", -1 | 5);
show("or with negative zero", 5 | 1 / -Infinity);
show("shift by a negative", 1 << -1);
show("shift by 40", 1 << 40);
show("shift by 64", 1 << 64);
show("shift by 256", 1 << 256);
show("shift by 300", 1 << 300);
show("arithmetic shift past 64", -8 >> 100);
show("arithmetic shift of a positive past 64", 2 >> 70);
show("logical shift by 0", -1 >>> 0);
show("logical shift by 1", -1 >>> 1);
show("complement", ~5);
var minusOne = -1;
show("complement of -1", ~minusOne);
show("complement of NaN", ~NaN);
show("xor", 6 ^ 3);
show("bits of a fraction", 7.9 | 0);
var b = 12;
b |= 3;
b &= 13;
b ^= 1;
b <<= 2;
b >>= 1;
show("compound bit operators", b);
b = -16;
b >>>= 60;
show("compound logical shift", b);

show("text plus number", "3" + 4);
show("number plus text", 1 + "a");
show("text minus number", "3" - 4);
show("text times number", "x" * 2);
show("true plus true", true + true);
show("null plus 1", null + 1);
show("undefined plus 1", undefined + 1);
show("unset global plus 1", neverAssigned + 1);
var grow;
grow += 1;
show("+= on an unset global", grow);
show("unary plus", +"12" + 1);
show("unary minus of a text", -"4");
show("negative zero is zero", -0);
show("negative zero", 1 / -Infinity);

show("texts compare by bytes", "10" < "9");
show("text and number compare as numbers", "10" < 9);
show("undefined compares false", (1 < undefined) + " " + (undefined < 1) + " " + (NaN <= NaN));
show("equal bytes", "abc" <= "abc");

show("null == undefined", null == undefined);
show("undefined == null", undefined == null);
show("null == 0", null == 0);
show("null == false", null == false);
show("null == empty text", null == "");
show("undefined == 0", undefined == 0);
show("null === undefined", null === undefined);
show("text == number", "1" == 1);
show("text === number", "1" === 1);
show("true == 1", true == 1);
show("true === 1", true === 1);
show("NaN == NaN", NaN == NaN);
show("NaN != NaN", NaN != NaN);
show("0 == negative zero", 0 === 1 / -Infinity);
var o = {a: 1};
show("object == itself", o == o);
show("objects alike are not equal", {a: 1} == {a: 1});
show("strict inequality", "a" !== "b");

show("typeof", typeof(1) + " " + typeof("s") + " " + typeof(true) + " " + typeof(null) + " " +
                   typeof(undefined) + " " + typeof([]) + " " + typeof({}) + " " + typeof(show));
show("typeof of an expression", typeof(1 + "1"));

show("in", ("a" in o) + " " + ("b" in o));
var i = 5;
show("post-increment", i++ + " " + i);
show("pre-increment", ++i + " " + i);
show("post-decrement", i-- + " " + i);
show("pre-decrement", --i + " " + i);
var text = "5";
var before = text++;
show("post-increment of a text", typeof(before) + " " + before + " " + typeof(text) + " " + text);
var unsetNumber;
show("pre-increment of undefined", ++unsetNumber);
var m = {k: 1};
m.k += 4;
m["k"] *= 2;
m.k++;
show("member compound", m.k);

show("hexadecimal", 0x10 + 0xff);
show("hexadecimal upper digits", 0xFFFFFFFF);
show("integer text", 99999999999);
show("large number text", 100000000000);
show("fraction text", 123456.789);
show("large fraction text", 12345678901.5);
show("small number text", 0.0000001);
show("one third", 1 / 3);
show("NaN", 0 / 0);
show("Infinity", 1 / 0);
show("-Infinity", -1 / 0);
show("text to number", "12abc" * 1);
show("text without a number", "abc" * 1);
