// Argument arrays outlive their call only where something still holds them: returned, captured by
// a closure, stored in an object or a global. Each must keep its own elements through later calls,
// and a new array made after many calls starts empty.
Script.include("include/helpers.js");

function returned() {
    return arguments;
}
var first = returned(1, 2, 3);
var second = returned("a");
returned(7, 8, 9, 10);
show("returned", listed(first) + " / " + listed(second));

function capture(a, b) {
    return function () {
        return a + ":" + b + ":" + arguments.length;
    };
}
var early = capture("x", "y");
for (var i = 0; i < 40; i++) {
    capture(i, i + 1);
}
show("captured", early(1, 2));

var box = {};
function store(key) {
    box[key] = arguments;
}
store("k", 1, 2);
for (var j = 0; j < 40; j++) {
    store("other" + j, j);
}
show("stored", listed(box.k));

var kept;
function keepGlobal() {
    kept = arguments;
}
keepGlobal(4, 5);
returned(6);
returned(6, 6, 6);
show("global", listed(kept));

// Deep recursion leaves many arrays behind; arrays made afterwards are empty and independent.
function depth(n) {
    return n == 0 ? 0 : 1 + depth(n - 1);
}
show("depth", depth(50));
var made = [];
var other = [];
made[2] = "z";
show("fresh arrays", listed(made) + " / " + listed(other));

// An argument array read after its elements were replaced in the callee.
function replace(a) {
    arguments[0] = "changed";
    return arguments;
}
var replaced = replace("original", "kept");
replace("again");
show("replaced", listed(replaced));

// Number arguments that escape their call keep their values while later calls pass other numbers:
// kept in an array, captured, stored, returned as `arguments`, or changed in place by the callee.
var escaped = [];
function keepNumber(x) {
    escaped.push(x);
    return x;
}
function numberClosure(x) {
    return function () {
        return x;
    };
}
var numbers = {};
function storeNumber(key, x) {
    numbers[key] = x;
}
function stepped(n) {
    n++;
    n += 10;
    return n;
}
var closures = [];
var returnedNumbers = [];
var steps = [];
for (var k = 0; k < 20; k++) {
    keepNumber(k * 1.5);
    closures.push(numberClosure(k + 100));
    storeNumber("n" + k, k - 0.25);
    returnedNumbers.push(returned(k, -k));
    steps.push(stepped(k));
    Script.isFinite(k + 0.5);
}
show("kept in an array", escaped.join(" "));
var closed = [];
for (var c = 0; c < closures.length; c++) {
    closed.push(closures[c]());
}
show("captured numbers", closed.join(" "));
show("stored numbers", numbers.n0 + " " + numbers.n7 + " " + numbers.n19);
show("returned numbers", listed(returnedNumbers[0]) + " / " + listed(returnedNumbers[19]));
show("changed in place", steps.join(" "));
