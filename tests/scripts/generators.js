// Generators and iteration: a function that yields is its own generator, resumed by every call
// from any caller with that call's arguments, started over after its return or after a throw;
// for-in gives keys and for-of values, in the order and with the extent the loops define.
Script.include("include/helpers.js");

function counter() {
    var n = 0;
    while (true) {
        n++;
        yield n;
    }
}
show("sequence", counter() + " " + counter() + " " + counter());
function callElsewhere() {
    return counter();
}
show("resumed from another caller", callElsewhere());

function steps() {
    yield 1;
    yield 2;
}
show("ends with undefined, then starts over", steps() + " " + steps() + " " + steps() + " " + steps());

// Reading element 0 of an empty argument array makes the array one long.
function echo(first) {
    var got = first;
    while (true) {
        yield got;
        got = arguments[0] + "/" + arguments.length;
    }
}
show("resumed with the new arguments", echo("a") + " " + echo("b", 2) + " " + echo());

function failing(fail) {
    yield "start";
    if (fail) {
        throw "failed";
    }
    yield "middle";
}
failing();
try {
    failing(true);
} catch (e) {
    show("throw in a generator", e.message);
}
show("after a throw it starts over", failing());

function bareYield() {
    yield;
    return "done";
}
show("bare yield", bareYield() + " " + bareYield());

function withTry() {
    var log = "";
    try {
        log += "a";
        yield log;
        log += "b";
        throw "x";
    } catch (e) {
        log += "c";
    }
    yield log;
}
var padding = [1, 2, 3];
show("try across a yield", withTry() + " " + padding.length + " " + withTry());

function outerYields() {
    function inner() {
        yield "inner";
    }
    yield inner();
    yield "outer";
}
show("each function keeps its own state", outerYields() + " " + outerYields());

try {
    Script.execute("yield 1;");
} catch (e) {
    show("yield at the top level of executed text", e.message);
}

var keys = "";
for (var k in ["a", "b", "c"]) {
    keys += typeof(k) + k + " ";
}
show("for-in over an array", keys);
var growing = [1, 2];
var visited = "";
for (var v of growing) {
    visited += v;
    if (v < 4) {
        growing.push(v + 2);
    }
}
show("for-of visits appended elements", visited);
show("loop variable after the loop", v);
var total = 0;
var values = {x: 1, y: 2, z: 3};
for (var value of values) {
    total += value;
}
show("for-of over an object", total);
var shown = "";
for (var key in {only: 1}) {
    shown += key;
}
show("for-in over an object", shown + " " + typeof(key));
function inFunction(list) {
    var text = "";
    for (var item of list) {
        if (item == 2) {
            continue;
        }
        if (item == 4) {
            break;
        }
        text += item;
    }
    return text;
}
show("for-of with continue and break", inFunction([1, 2, 3, 4, 5]));
var emptyRuns = 0;
for (var nothing in []) {
    emptyRuns++;
}
show("empty loop", emptyRuns);
try {
    for (var bad in 5) {
    }
} catch (e) {
    show("for-in over a number", e.message);
}
var outerKey;
for (outerKey in [7]) {
}
show("loop over an existing name", outerKey);
