// Reads and stores of locals and arguments, in the first few slots of a frame and past them:
// numbers written in place never show through another holder of the same number, `arguments`
// and the named argument stay one slot, a missing argument reads as undefined (its read makes its
// slot, which lengthens `arguments`), and enclosing functions' slots behave as the frame's own.
Script.include("include/helpers.js");

// Twenty locals and twenty arguments: the later ones lie past the first slots.
function wide(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, b0, b1, b2, b3, b4, b5, b6, b7, b8, b9) {
    var v0 = 0, v1 = 1, v2 = 2, v3 = 3, v4 = 4, v5 = 5, v6 = 6, v7 = 7, v8 = 8, v9 = 9;
    var w0 = 10, w1 = 11, w2 = 12, w3 = 13, w4 = 14, w5 = 15, w6 = 16, w7 = 17, w8 = 18, w9;
    for (var i = 0; i < 3; i++) {
        v1 += i;
        w8 += i;
        w7 = w7 * 2;
        v2++;
        w6++;
        b8 = b8 + i;
        a1 -= 1;
    }
    var shared = w8;
    w8 += 1;
    b9 = arguments.length;
    return [v1, v2, w6, w7, w8, shared, typeof(w9), a1, b8, b9, arguments[18], arguments.length].join(" ");
}
show("wide", wide(0, 10, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 100));

// One number held by two places: a store into either leaves the other as it was.
function twoHolders(p) {
    var a, b;
    a = b = 5;
    a += 1;
    b -= 1;
    var c, d;
    c = d = p;
    c = 7;
    p = 8;
    var e, f;
    e = f = 2;
    function bump() {
        e += 10;
        f = 30;
        return e + " " + f;
    }
    var inside = bump();
    return [a, b, c, d, p, inside, e, f].join(" ");
}
show("two holders", twoHolders(4));

// The named argument and `arguments` are one slot, whichever side writes.
function aliased(x, y) {
    var list = arguments;
    x += 1;
    var first = list[0];
    list[0] = 10;
    x -= 2;
    list[1] = list[1] + 1;
    y++;
    return [first, x, list[0], y, list[1], list.length].join(" ");
}
show("aliased", aliased(1, 2));

// The fused forms that read an argument or two locals as numbers follow the same rules as the
// plain reads.
function missing(a, b) {
    var seen = typeof(b) + " " + arguments.length;
    var minus = b - 1;
    var less = b < 2 ? "less" : "not less";
    return seen + " " + minus + " " + less + " " + arguments.length;
}
show("missing", missing(1));
function fusedLocals(text) {
    var s = text;
    var n = 3;
    var u;
    return [s - n, s * n, n * n, s + n, u - n, u * u].join(" ");
}
show("fused locals", fusedLocals("5") + " / " + fusedLocals({valueOf: function () { return 2; }}));

// A generator keeps its locals across its suspensions, and each resuming call brings its own
// arguments, read and written as the frame's own.
function running(step) {
    var total = 0;
    var calls = 0;
    while (true) {
        total += step;
        step *= 10;
        calls++;
        yield total + " " + step + " " + calls + " " + arguments.length;
    }
}
show("generator", running(1) + " / " + running(2, "x") + " / " + running(3));

// Locals of enclosing functions two levels out, read and written in place.
function levels(start) {
    var outerCount = start;
    return function (step) {
        var middle = step;
        return function () {
            outerCount += middle;
            middle *= 2;
            return outerCount + " " + middle;
        };
    };
}
var inner = levels(1)(3);
show("levels", inner() + " / " + inner() + " / " + inner());

// Two locals holding numbers, under every comparison, NaN and signed zeros included: as a value
// and as the test of a branch.
function relations(x, y) {
    var a = x;
    var b = y;
    var values = [a == b, a != b, a === b, a !== b, a < b, a <= b, a > b, a >= b];
    var taken = "";
    if (a == b) taken += "==";
    if (a != b) taken += "!=";
    if (a === b) taken += "===";
    if (a !== b) taken += "!==";
    if (a < b) taken += "<";
    if (a <= b) taken += "<=";
    if (a > b) taken += ">";
    if (a >= b) taken += ">=";
    return values.join(",") + " " + taken;
}
show("relations", [relations(1, 2), relations(2, 2), relations(3, 2), relations(NaN, 1), relations(NaN, NaN),
                   relations(0, -0), relations(-Infinity, Infinity)].join(" / "));
