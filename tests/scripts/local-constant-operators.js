// A local, and a member, against a number constant, against null and against another local or
// argument, for every kind of value they can hold: the answers of the arithmetic and the
// comparisons, alone and as a jump's test.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function row(v, i) {
    var x = v;
    var out = [];
    out.push(x - 1, x * 3, x / 4, x % 2, x % -2.5);
    out.push(x < 1, x <= 1, x > 1, x >= 1, x == 1, x != 1, x === 1, x !== 1);
    out.push(x == 0, x === 0, x < 0.5);
    out.push(x == null, x != null, x === null, x !== null);
    var y = values[(i + 1) % values.length];
    out.push(x == v, x === v, x != y, x !== y, v == y, x < y, x >= v, v <= y, y > x);
    if (x < y) { out.push("before"); }
    if (x != null) { out.push("some"); }
    if (x < 2) { out.push("lt"); } else { out.push("ge"); }
    if (x == 1) { out.push("eq"); }
    if (x !== 1) { out.push("ne"); }
    var o = {p: v};
    out.push("|", o.p - 1, o.p * 3, o.p % 2, o.p < 1, o.p >= 1, o.p == 1, o.p !== 1, (o.p + 1) * 2);
    if (o.p > 0) { out.push("pos"); }
    return out.join(" ");
}
var values = [1, 0, -0, 2.5, -7, 1 / 0, 0 / 0, "1", "2.5", "", " 7 ", "x", true, false, null, undefined,
              {}, [], [1], [1, 2]];
for (var i = 0; i < values.length; i++) {
    print(typeof(values[i]) + ": " + row(values[i], i));
}
// An unset local, and one that changes kind between rounds of a loop.
function unset() {
    var u;
    return [u - 1, u < 1, u == 0, u * 2, u == null, u !== null].join(" ");
}
print(unset());
function changing() {
    var v = 0;
    var seen = [];
    for (var k = 0; k < 6; k++) {
        seen.push(v % 4, v > 2);
        v = k % 2 == 0 ? String(k + 1) : k + 1;
    }
    return seen.join(",");
}
print(changing());
