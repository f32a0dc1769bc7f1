// The library written in the language: Array push, pop, shift, concat, sort and reverseSort,
// Function.prototype.bind, Error and its text, and the Script helpers with, forEach and
// getFunctionFromString.
Script.include("include/helpers.js");

var unsorted = [3, 1, 2];
var sorted = unsorted.sort();
show("sort", listed(sorted) + " | " + listed(unsorted));
show("reverseSort", listed([1, 2, 3].reverseSort()));
var empty = [];
var sortedEmpty = empty.sort();
show("sort empty", listed(sortedEmpty) + " " + (sortedEmpty === empty));
show("sort texts", listed(["pear", "apple", "Zoo", "fig"].sort()));
show("sort numbers as numbers", listed([10, 9, 100, 1].sort()));
// A text and a number compare as numbers, two texts by their bytes: no order holds for all
// three, so the result depends on which pairs the sort compares.
show("sort mixed", listed(["10", 9, "8"].sort()));
show("sort fractions", listed([1.5, 1.2, 1.9, 1].sort()));
show("sort with a comparer", listed([1, 5, 3].sort(function (a, b) { return b - a; })));
show("reverseSort with a comparer", listed([1, 5, 3].reverseSort(function (a, b) { return a - b; })));
var x = {name: "x"};
var y = {name: "y"};
var pair = [x, y].sort(function (a, b) { return 0; });
show("equal elements go before the pivot", pair[0].name + pair[1].name);
var calls = "";
[1, 2, 3].sort(function (a, b) {
    calls += a + ":" + b + " ";
    return a - b;
});
show("comparer arguments", calls);
var nested = [[1, 2]].sort();
show("arrays stay whole", nested.length + " " + nested[0].length);
var mixed = [[3, 4], [1, 2, 3], [0]].sort(function (a, b) { return a.length - b.length; });
show("arrays stay whole when sorting", mixed.length + " " + mixed[0] + " | " + mixed[1] + " | " + mixed[2]);
show("sort with null comparer", listed([2, 1].sort(null)));

show("concat", listed([1, 2].concat(3, [4, 5])));
var one = [1];
var copy = one.concat();
copy[1] = 2;
show("concat copies", listed(copy) + " | " + listed(one));
show("concat of nested", listed([1].concat([[2, 3]])));
var holes = [];
holes[2] = "c";
show("concat of holes", listed([0].concat(holes)));

var stack = [1, 2, 3];
show("push", stack.push(4, 5) + " " + listed(stack));
show("pop", stack.pop() + " " + listed(stack));
show("shift", stack.shift() + " " + listed(stack));
var none = [];
show("pop and shift of empty", none.pop() + " " + none.shift() + " " + listed(none));
var pushes = [[], [undefined], [null], ["one"], ["a", "b", "c"]];
for (var p = 0; p < pushes.length; p++) {
    var pushed = [0];
    var answer = Array.prototype.push.apply(pushed, pushes[p]);
    show("push of " + pushes[p].length, answer + " " + listed(pushed, true));
}
var counted = {length: 1};
Array.prototype.push.call(counted, "x");
show("push onto an object", counted.length + " " + counted[1]);
var full = [];
full[4294967294] = "last";
var refusals = [failure(function () { full.push(1); }), failure(function () { full.push(1, 2); }),
                failure(function () { Array.prototype.push.call("abc", 1); }),
                failure(function () { Array.prototype.push.call(null, 1); })];
show("push refused", refusals.join(" | ") + " " + full.length + " " + full[4294967294]);

function sum(a, b) {
    return this.k + a + b;
}
var o = {k: 1};
show("bind", sum.bind(o, 2)(3));
show("bind all arguments", sum.bind(o, 10, 20)());
show("bind none", sum.bind(o)(4, 5));
show("bind keeps extra arguments", (function () { return arguments.length; }).bind(null, 1, 2)(3, 4));
show("bind of a non-function", Function.prototype.bind.call(5, o));
function Point() {
    return this.x;
}
var bound = Point.bind({x: "bound this"});
show("bound this wins over call", bound.call({x: "call this"}));

show("Error text", new Error("x").toString() + " | " + new Error().toString() + " | " + new Error("x"));
show("Error message", new Error("m").message + " " + new Error().message);
show("Error instance", new Error("z") instanceof Error);
try {
    throw "text";
} catch (e) {
    show("thrown text becomes an Error", (e instanceof Error) + " " + e);
}
try {
    undefinedName.member = 1;
} catch (e) {
    show("native error text", e);
}

var collected = "";
Script.forEach([7, 8], function (key, value) {
    collected += this.prefix + key + "=" + value + " ";
}, {prefix: "#"});
show("forEach", collected);
var order = "";
Script.forEach({fa: 1, fb: 2}, function (key, value) {
    order += key + value;
});
show("forEach over an object", order);
show("with", Script.with({v: 3}, function () { collected = this.v; }) + " " + collected);

var counting = Script.getFunctionFromString("return arguments.length;");
show("getFunctionFromString", counting(1, 2) + " " + Script.__fn);
