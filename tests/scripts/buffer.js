// Byte buffers: capacities from the constructor, positions by the number test, set with its cuts
// and fill, xor, the avalanche chain, hexadecimal both ways, text and number forms, the cached
// length and size numbers, and "invalid parameter" for a `this` or key of another class.
Script.include("include/helpers.js");
Script.requireExtension("Buffer");

var minusZero = 1 / -Infinity;

// Every byte up to the capacity, "|" at the used length.
function bytes(b) {
    var used = b.length;
    b.setLength(b.size);
    var hex = b.toHex();
    b.setLength(used);
    return hex.substring(0, 2 * used) + "|" + hex.substring(2 * used);
}

function filled(capacity, text) {
    var b = new Buffer(capacity);
    b.set(0, text, 0, text.length);
    return b;
}

show("new Buffer()", new Buffer().size);
show("new Buffer(-1)", new Buffer(-1).size);
show("new Buffer(-0)", new Buffer(minusZero).size);
show("new Buffer(NaN)", new Buffer(NaN).size);
show("new Buffer(0)", new Buffer(0).size + " " + new Buffer(0).length);
show("new Buffer(2.9)", new Buffer(2.9).size);
show("Buffer(3) without new", Buffer(3).size + " " + typeof(Buffer(3)));
show("new buffer", bytes(new Buffer(4)) + " getU8(0) " + new Buffer(4).getU8(0));

var b = new Buffer(4);
b.setU8(2, 300);
show("setU8(2, 300)", bytes(b));
b.setU8(4, 1);
show("setU8(4, 1) past the capacity", bytes(b));
var cases = [[0, -5], [0, Infinity], [1, -Infinity], [1, NaN], [0, 257], [1, 3.9], [0, minusZero], [3, 2147483903]];
for (var i = 0; i < cases.length; i++) {
    b.setU8(cases[i][0], cases[i][1]);
    show("setU8(" + cases[i][0] + ", " + cases[i][1] + ")", bytes(b));
}
b.setU8(minusZero, 9);
b.setU8(NaN, 9);
b.setU8(-1, 9);
show("setU8 at -0, NaN, -1", bytes(b));

var g = filled(4, "ab");
show("getU8 in use", g.getU8(0) + " " + g.getU8(1.7));
show("getU8 at or past the used length", g.getU8(2) + " " + g.getU8(4) + " " + g.getU8(10000000000));
show("getU8 of -0, NaN, Infinity", g.getU8(minusZero) + " " + g.getU8(NaN) + " " + g.getU8(Infinity));

var x = Buffer.fromHex("01020304");
var key = Buffer.fromHex("ffff");
show("xor(key, 1, 10)", bytes(x.xor(key, 1, 10)));
show("xor(key, 5, 1)", bytes(x.xor(key, 5, 1)));
show("xor(key) without ln", bytes(x.xor(key)));
show("xor(key, 4, 1) at the capacity", bytes(x.xor(key, 4, 1)));
var y = new Buffer(4);
show("xor past the used length", bytes(y.xor(key, 1, 3)));
show("xor with a String key", failure(function () { x.xor("ab", 0, 2); }));

show("xorAvalancheEncode", Buffer.fromHex("010204").xorAvalancheEncode().toHex());
show("xorAvalancheDecode", Buffer.fromHex("010307").xorAvalancheDecode().toHex());
show("avalanche of one byte", Buffer.fromHex("05").xorAvalancheEncode().toHex() + " " +
     Buffer.fromHex("05").xorAvalancheDecode().toHex());
var random = Buffer.fromHex("9c3e00ff7a0001");
show("decode undoes encode", random.xorAvalancheEncode().xorAvalancheDecode().toHex());

// One sequence on one buffer, with a String source and then a buffer source of the same bytes.
function setSequence(source) {
    var s = new Buffer(8);
    var steps = [];
    steps.push(s.set(0, source("abc"), 0, 3) + " " + bytes(s));
    steps.push(s.set(2, source("pqr"), 1, 10) + " " + bytes(s));
    steps.push(s.set(6, source("abcdef"), 0, 10, true) + " " + bytes(s));
    steps.push(s.set(9, source("a"), 0, 1) + " " + bytes(s));
    steps.push(s.set(0, source("abc")) + " " + bytes(s));
    steps.push(s.set(8, source("a"), 0, 0) + " " + bytes(s));
    steps.push(s.set(0, source("abc"), 3, 1) + " " + bytes(s));
    steps.push(s.set(0, source("abc"), 4, 0) + " " + bytes(s));
    var f = new Buffer(8);
    steps.push(f.set(0, source("ab"), 0, 5, true) + " " + bytes(f));
    var n = new Buffer(8);
    steps.push(n.set(0, source("ab"), 0, 5) + " " + bytes(n));
    var d = filled(8, "abcd");
    steps.push(d.set(1, source("Z"), 0, 1, true) + " " + bytes(d));
    d.setU8(5, 0x55);
    d.setLength(4);
    steps.push(d.set(6, source("Q"), 0, 1, true) + " " + bytes(d));
    var w = new Buffer(4);
    steps.push(w.set(4294967295, source("ab"), 0, 4294967295) + " " + w.set(1, source("ab"), 4294967295, 4294967295) +
               " " + w.set(2, source("abcd"), 0, 4294967295, true) + " " + bytes(w));
    return steps;
}
var withString = setSequence(function (text) { return text; });
var withBuffer = setSequence(function (text) { return Buffer.fromString(text); });
for (var i = 0; i < withString.length; i++) {
    show("set step " + i, withString[i] + (withString[i] == withBuffer[i] ? "" : " differs from a buffer source: " + withBuffer[i]));
}
var own = filled(6, "abcdef");
show("set from itself, overlapping", own.set(2, own, 0, 4) + " " + own.toString());
show("set from a number", new Buffer(4).set(0, 12, 0, 2));

var l = new Buffer(2);
show("setLength(3) over the capacity", l.setLength(3) + " " + l.length);
show("setLength(2)", l.setLength(2) + " " + l.length);
show("setLength(1.5)", l.setLength(1.5) + " " + l.length);
show("setLength(NaN), (-0), (-1)", l.setLength(NaN) + " " + l.setLength(minusZero) + " " + l.setLength(-1) + " " + l.length);
show("setLength(4294967296)", l.setLength(4294967296) + " " + l.length);

var r = filled(4, "abcd");
show("resize(2)", r.resize(2).toString() + " " + r.length + " " + r.size);
show("resize(6)", bytes(r.resize(6)));
show("resize()", r.resize().size + " " + r.length);

show("fromHex('0aFfz1')", Buffer.fromHex("0aFfz1").toHex());
show("fromHex('abc')", Buffer.fromHex("abc").toHex() + " " + Buffer.fromHex("abc").size);
show("fromHex('a')", "[" + Buffer.fromHex("a").toHex() + "] " + Buffer.fromHex("a").size);
show("fromHex()", Buffer.fromHex().toHex());
show("toHex", Buffer.fromHex("0AFF").toHex());
var every = new Buffer(256);
for (var i = 0; i < 256; i++) {
    every.setU8(i, 255 - i);
}
var hex = every.toHex();
show("toHex and back, every byte", hex.length + " " + (Buffer.fromHex(hex).toHex() == hex) + " " +
     (Buffer.fromHex(hex.toUpperCaseAscii()).toString() == every.toString()) + " " + hex.substring(500));
var nul = Buffer.fromString("a\x00b");
show("toString keeps NUL", nul.toString().length + " " + nul.toString().toHexUppercase() + " " + ("" + nul).length);
show("fromString of a number", Buffer.fromString(12.5).toHex() + " size " + Buffer.fromString(12.5).size);

show("as a number", Buffer.fromString("12.5") * 2);
show("number with an exponent", Buffer.fromString(" 1e3x") * 1);
show("not a number", Script.isNaN(Buffer.fromString("x1") * 1) + " " + Script.isNaN(new Buffer(4) * 1));
var partial = Buffer.fromString("12345");
partial.setLength(2);
show("number stops at the used length", partial * 1);
show("as booleans", (Buffer.fromString("0") ? "true" : "false") + " " + (new Buffer(4) ? "true" : "false"));
show("joins as text", "<" + Buffer.fromString("ab") + ">" + (Buffer.fromString("1") + 1));
show("type", typeof(new Buffer(1)));

var c = new Buffer(8);
var before = c.length;
var size = c.size;
c.setU8(3, 1);
var after = c.length;
c.resize(2);
show("cached length and size", before + " " + after + " " + c.length + " " + size + " " + c.size);
show("length read again", c.length + c.length);
show("prototype members", typeof(c.toHex) + " " + typeof(c.nothing));

var names = ["getU8", "setU8", "xor", "toHex", "setLength", "toString", "xorAvalancheEncode",
             "xorAvalancheDecode", "set", "resize"];
var others = [1, "abc", {}, [], undefined];
var refused = "";
for (var i = 0; i < names.length; i++) {
    for (var j = 0; j < others.length; j++) {
        var message = failure(function () { Buffer.prototype[names[i]].call(others[j], 0, 0); });
        if (message != "invalid parameter") {
            refused += " " + names[i] + ":" + message;
        }
    }
}
show("other this refused", refused == "" ? "all" : refused);
show("index refused", failure(function () { return c[0]; }));

// Positions and values at the edges of the plain-number rules.
var edges = new Buffer(8);
var stores = [[7.99, 1], ["1", 2], [8, 3], [4294967296, 4], [0, 9007199254740991], [2, 9007199254740994],
              [3, 18446744073709551616], [4.5, 0.99], [5, 255.9], [6, 256.5]];
for (var i = 0; i < stores.length; i++) {
    edges.setU8(stores[i][0], stores[i][1]);
}
show("edge stores", bytes(edges) + " " + edges.getU8(7.99) + " " + edges.getU8("1") + " " + edges.getU8(8));
