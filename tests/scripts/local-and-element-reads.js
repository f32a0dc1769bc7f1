// Reads of elements and of members through locals and arguments: a plain array's element below
// its length and a plain object's own property are found at once, and everything else keeps its
// rules (holes, keys past the end, keys of other types, inherited and missing members, values
// that are not plain objects or arrays).
Script.include("include/helpers.js");

function elements(a) {
    var seen = [];
    seen.push(a[0], a[2], a[1.9]);
    var hole = a[5];
    seen.push(typeof(hole), a.length);
    var past = a[9];
    seen.push(typeof(past), a.length);
    seen.push(a["1"], a[true], a[null]);
    return listed(seen, true);
}
var holes = [10, 20, 30];
holes[6] = 70;
show("elements", elements(holes));
show("after reads", listed(holes, true));

function badKeys(a) {
    return [failure(function () { return a[-0]; }), failure(function () { return a[-1]; }),
            failure(function () { return a[0 / 0]; }), failure(function () { return a[1 / 0]; })].join(" | ");
}
show("bad keys", badKeys([1, 2, 3]));

function arguments3(x, y, z) {
    var list = arguments;
    return list[0] + " " + list[2] + " " + typeof(list[3]) + " " + list.length;
}
show("arguments", arguments3(1, 2));

function Point(x) {
    this.x = x;
}
Point.prototype.kind = "point";

function members(point, other) {
    var local = point;
    var text = local.x + " " + local.kind + " " + typeof(local.missing) + " " + other.x;
    local.extra = 5;
    local.another = null;
    local.third = "t";
    text += " " + local.extra + " " + local.another + " " + local.third + " " + local.x;
    var list = [1, 2, 3];
    var word = "abcd";
    var number = 12;
    text += " " + list.length + " " + word.length + " " + typeof(number.x);
    return text;
}
show("members", members(new Point(3), {x: "own"}));

function shadowed() {
    var point = new Point(1);
    var before = point.kind;
    point.kind = "own";
    var after = point.kind;
    delete point.kind;
    return before + " " + after + " " + point.kind;
}
show("shadowed", shadowed());

function failures() {
    var nothing;
    var empty = null;
    return failure(function () { return nothing.x; }) + " | " + failure(function () { return empty.x; });
}
show("failures", failures());

// A walk over linked objects reads each node's members straight from the local.
function walk(count) {
    var head = null;
    for (var i = 0; i < count; i++) {
        head = {value: i, next: head};
    }
    var total = 0;
    var steps = 0;
    for (var node = head; node != null; node = node.next) {
        total += node.value;
        steps++;
    }
    return total + " in " + steps;
}
show("walk", walk(100));

// A failed read through two locals is placed at its key's end, where the read is, not at the
// array's name on the line before.
function readFrom(list, key) {
    var held = list;
    return held
        [key];
}
try {
    readFrom(undefined, 0);
} catch (e) {
    Console.write("trace:\n" + e.stackTrace);
}
