// Local variables live in an array per call. It outlives its call only where a closure holds it;
// every other call starts with its own locals unset, whatever earlier calls left in theirs.
Script.include("include/helpers.js");

function counterFrom(start) {
    var count = start;
    var step = 1;
    return function () {
        count += step;
        return count;
    };
}
function scratch(n) {
    var a = n * 2.5;
    var b = "text" + n;
    var c = [n];
    var unset;
    return a + "|" + b + "|" + c.length + "|" + unset;
}
var first = counterFrom(10);
var second = counterFrom(100);
var results = [];
for (var i = 0; i < 20; i++) {
    results.push(scratch(i));
}
first();
show("closures keep their locals", first() + " " + second() + " " + first());
show("plain calls", results[0] + " / " + results[19]);

// A local that was set in one call reads as undefined in the next, also in deep recursion.
function firstSight(depth) {
    var seen;
    var before = seen;
    seen = depth;
    if (depth > 0) {
        firstSight(depth - 1);
    }
    return before;
}
var sights = [];
for (var j = 0; j < 3; j++) {
    sights.push(firstSight(30));
}
show("locals start unset", sights.join(" "));

// Numbers kept from locals in an object and in an array keep their values.
var kept = {};
var list = [];
function keepLocals(n) {
    var x = n + 0.5;
    var y = n * 3;
    kept["x" + n] = x;
    list.push(y);
    return x + y;
}
var sum = 0;
for (var k = 0; k < 25; k++) {
    sum += keepLocals(k);
}
show("kept locals", kept.x0 + " " + kept.x24 + " " + list[0] + " " + list[24] + " " + sum);
