// Counting and for-in loops whose step runs before the condition each time round: continue
// goes to the step, a step may hold its own jumps and functions, and an error in the step or
// the condition names its own place. Statements that drop an increment or a compound
// assignment leave the same values as the full forms.
Script.include("include/helpers.js");

var text = "";
for (var i = 0; i < 6; i++) {
    if (i % 2 == 0) {
        continue;
    }
    text += i;
}
show("continue goes to the step", text);

text = "";
for (var a = 0, b = 10; a < b; a += 3, b -= 2) {
    text += a + "/" + b + " ";
}
show("two steps", text);

text = "";
var steps = 0;
for (var k = 0; k < 4; k = k < 2 ? k + 1 : k + 2, steps++) {
    text += k;
}
show("a step with its own jump", text + " in " + steps + " steps");

var made = [];
for (var n = 0; n < 3; made.push(function () { return n; }), n++) {
}
show("functions made in the step", made.length + " " + made[0]());

text = "";
for (var m = 0; m < 3;) {
    text += m++;
}
show("no step", text);

var rounds = 0;
for (;;) {
    if (++rounds == 4) {
        break;
    }
}
show("neither condition nor step", rounds);

text = "";
for (var x = 0; x < 3; x++) {
    for (var y = 0; y < 3; y++) {
        if (y == x) {
            continue;
        }
        if (y > x) {
            break;
        }
        text += x + "" + y + " ";
    }
}
show("nested loops", text);

text = "";
for (var key in {first: 1, second: 2, third: 3}) {
    if (key == "second") {
        continue;
    }
    text += key + " ";
}
show("for-in with continue", text);

text = "";
for (var value of [4, 5, 6]) {
    text += value;
}
show("for-of", text);

show("error in the step", failure(function () {
    for (var s = 0; s < 3; s = s.missing.deeper) {
    }
}));
show("error in the condition", failure(function () {
    for (var s = 0; s.missing.deeper; s++) {
    }
}));
try {
    for (var t = 0; t < 3; undefinedFunction(t)) {
    }
} catch (e) {
    Console.write("step trace:\n" + e.stackTrace);
}
function stepThrows() {
    for (var t = 0; t < 3; undefinedFunction(t)) {
    }
}
try {
    stepThrows();
} catch (e) {
    Console.write("step trace in a function:\n" + e.stackTrace);
}

function counted() {
    for (var g = 0; g < 3; g++) {
        yield g;
    }
}
show("yield inside a counting loop", counted() + " " + counted() + " " + counted() + " " + counted() + " " +
                                     counted());

function dropped() {
    var i = "5", j = "5", s = "a", d = 7, u;
    i++;
    ++j;
    s += 1;
    d -= "2";
    u -= 1;
    var o = {count: 1}, list = [1, 2];
    o.count += 4;
    list[1] -= 5;
    return [typeof(i), i, typeof(j), j, s, d, u, o.count, list[1]].join(" ");
}
show("dropped answers", dropped());
show("kept answers", (function () {
    var i = 1, s = "x";
    var before = i++;
    var joined = (s += "y");
    var less = (i -= 5);
    return before + " " + i + " " + joined + " " + less;
})());
show("assignment to a value", failure(function () {
    Script.execute("var f = function () { return 1; }; f() += 1;");
}));
