// Loop bodies with no call, break or continue in them: whatever runs inside such a body (nested
// loops, for-in, switch, try, a generator's yield, an operator that calls a method) acts as it
// does in a body of its own. Loops whose body calls or jumps: the jumps act on the loop around
// the body, never on a loop that has ended or on one whose condition makes the call.
Script.include("include/helpers.js");

// A for-in nested in another keeps both walks apart.
var pairs = "";
var outer = {a: 1, b: 2};
var inner = {x: 1, y: 2};
for (var k in outer) {
    for (var j in inner) {
        pairs += k + j + " ";
    }
}
show("nested for-in", pairs);

var sums = "";
for (var i = 0; i < 2; i++) {
    for (var v of [10, 20]) {
        for (var n = 0; n < 2; n++) {
            sums += (i + v + n) + " ";
        }
    }
}
show("counting around for-of", sums);

// A switch and a caught throw inside a plain body, round after round.
var kinds = "";
for (var s = 0; s < 4; s++) {
    switch (s % 2) {
        case 0:
            kinds += "e";
            break;
        default:
            kinds += "o";
    }
    try {
        if (s == 2) {
            throw s;
        }
        kinds += s;
    } catch (e) {
        kinds += "!";
    } finally {
        kinds += ".";
    }
}
show("switch and try", kinds);

// A generator that yields inside a plain body goes on with the same round when it resumes.
function rounds() {
    for (var g = 0; g < 2; g++) {
        for (var h = 0; h < 2; h++) {
            yield g + "" + h;
        }
    }
    return "end";
}
show("yield in a body", rounds() + " " + rounds() + " " + rounds() + " " + rounds() + " " + rounds());

// A return from inside a plain body leaves the loop and its function.
function firstOver(list, limit) {
    for (var i = 0; i < list.length; i++) {
        if (list[i] > limit) {
            return i;
        }
    }
    return -1;
}
show("return from a body", firstOver([1, 5, 9], 4) + " " + firstOver([1], 4));

// A method that an operator calls runs apart: a break there has no loop to act on.
var escaping = {toString: function () { break; }};
show("break in an implicit call", failure(function () {
    var text = "";
    for (var r = 0; r < 3; r++) {
        text += escaping;
    }
    return text;
}));
var counted = 0;
var counting = {toString: function () { counted++; return "c"; }};
var built = "";
for (var q = 0; q < 3; q++) {
    built += counting;
}
show("implicit calls", built + " " + counted);

function loose() {
    break;
}
function looseContinue() {
    continue;
}
var rounds = "";
for (var a = 0; a < 5; a++) {
    if (a == 1) {
        looseContinue();
    }
    if (a == 3) {
        loose();
    }
    rounds += a;
}
show("jumps through calls", rounds + " " + a);

// A loop ended by its condition or by a throw leaves nothing behind for a later jump.
function afterLoops() {
    for (var b = 0; b < 2; b++) {
        rounds = String(b);
    }
    try {
        for (var c = 0; c < 2; c++) {
            rounds += c;
            throw "out";
        }
    } catch (e) {
        rounds += e;
    }
    return failure(loose);
}
show("break after loops", afterLoops() + " " + rounds);

// A break made by the condition's call acts on the loop around this one.
function stopAt(n, limit) {
    if (n == limit) {
        loose();
    }
    return true;
}
var outerRounds = 0;
var innerRounds = 0;
while (outerRounds < 3) {
    outerRounds++;
    for (var d = 0; stopAt(d, 2); d++) {
        innerRounds += Number("1");
    }
    outerRounds = 100;
}
show("break in a condition", outerRounds + " " + innerRounds);
