// Stores to locals, arguments and elements: the place is made before its value is worked out,
// and the store goes to the place named before the value, whatever the value's code does
// meanwhile; holes, lengths, keys of every type and stores into values without elements.
Script.include("include/helpers.js");

function keysOf(object) {
    var names = "";
    for (var name in object) {
        names += name + "=" + object[name] + " ";
    }
    return names;
}

function locals(n) {
    var sum = 0;
    var last;
    for (var i = 0; i < n; i++) {
        sum = sum + i;
        last = i;
    }
    var chained;
    var other = chained = sum * 2;
    return sum + " " + last + " " + chained + " " + other;
}
show("locals", locals(5));

// The argument slot is made before the value: the value's code sees the longer list.
function missingArgument(a, b) {
    b = arguments.length;
    return b + " " + arguments.length;
}
show("argument made first", missingArgument(1));
function emptyList(list, answer) {
    while (list.length > 0) {
        list.pop();
    }
    return answer;
}
function argumentsSeen(a) {
    a = 5;
    return arguments[0] + " " + a;
}
show("argument and its list", argumentsSeen(1) + " " + argumentsSeen());
function closure() {
    var hidden = 1;
    var read = function () {
        return hidden;
    };
    hidden = read() + 1;
    hidden = read() + 10;
    return hidden;
}
show("local read by an inner function", closure());

// Compound stores to locals, arguments and the variables of enclosing functions; a text
// joins, a value's own conversion runs between the read and the store.
function compound(a, b) {
    var text = "t";
    var count = 1;
    text += a;
    count -= b;
    a += 1;
    b -= "2";
    var converted = {valueOf: function () { count = 100; return 5; }};
    count -= converted;
    return text + " " + count + " " + a + " " + b;
}
show("compound locals", compound(1, 2) + " / " + compound("x"));
function outer(start) {
    var kept = start;
    function step(by) {
        kept += by;
        start -= by;
        kept = kept + "";
        return kept + " " + start;
    }
    function deeper() {
        return function () {
            kept = "deep";
            start = 0;
            return kept + " " + start;
        };
    }
    return step(2) + " / " + step(3) + " / " + deeper()() + " / " + kept + " " + start;
}
show("outer stores", outer(10));
function missingOuter(a, b) {
    var inner = function () {
        b = arguments.length;
        b += 1;
        return b;
    };
    return inner() + " " + b + " " + arguments.length;
}
show("outer argument made", missingOuter(1));

var list = [];
list[3] = "d";
show("hole", listed(list) + " " + (1 in list) + " " + keysOf(list));
list[1] = list.length;
show("made before the value", listed(list));
var emptied = [1, 2, 3];
emptied[5] = emptyList(emptied, "five");
show("shortened by the value", listed(emptied));
var removed = [1, 2, 3];
function deleteSecond(list) {
    return (delete list[1]) + " " + (1 in list);
}
removed[1] = deleteSecond(removed);
show("deleted by the value", listed(removed));
var firstList = [0, 0];
var secondList = [0, 0];
var target = firstList;
var at = 0;
function swap() {
    target = secondList;
    at = 1;
    return "set";
}
target[at] = swap();
show("owner and key named first", listed(firstList) + " " + listed(secondList));

var keys = ["2", 1.5, -1, true, null, 4294967295, 0, "x", {}];
for (var n = 0; n < keys.length; n++) {
    var keyed = [];
    var outcome = failure(function () { keyed[keys[n]] = "v"; });
    show("key " + typeof(keys[n]) + " " + keys[n], outcome + " " + keyed.length + " / " + keysOf(keyed));
}
var associative = {};
associative["name"] = 1;
associative[7] = 2;
associative[associative] = 3;
show("associative", keysOf(associative));
var counter = {valueOf: function () { return 1; }, toString: function () { return "k"; }};
var byObject = [];
var byObjectOutcome = failure(function () { byObject[counter] = "object key"; });
show("object as a key", byObjectOutcome + " " + listed(byObject) + " / " + keysOf(byObject));

var text = "abc";
show("store into a text", failure(function () { text[0] = "x"; }) + " " + text);
var number = 5;
show("store into a number", failure(function () { number[0] = 1; }));
var nothing;
show("store into undefined", failure(function () { nothing[0] = 1; }));
var nulled = null;
show("store into null", failure(function () { nulled["k"] = 1; }));
var made = [];
show("value that throws", failure(function () { made[2] = nothingHere.x; }) + " " + listed(made));
var chainedList = [];
var plain;
plain = chainedList[0] = chainedList[1] = "c";
show("chained", plain + listed(chainedList));
show("kept as the answer", (chainedList[2] = 4) + 1);

var sums = [1, 2, 3];
sums[1] += 10;
sums[5] -= 1;
sums[0]++;
++sums[2];
show("compound", listed(sums));

function storeInto(target, value) {
    target[0] = value;
}
try {
    storeInto(7, 1);
} catch (e) {
    Console.write("trace:\n" + e.stackTrace);
}

// A number stored over an element's number leaves every copy of the old one as it was.
function numberCopies() {
    var numbers = [1, 2, 3];
    var copy = numbers[0];
    var alias = numbers;
    var held = {n: numbers[1]};
    var i = 0;
    numbers[i] = 10;
    numbers[i + 1] = numbers[i + 2];
    alias[i + 2] = 30;
    alias[i + 2] += 1;
    return copy + " " + held.n + " " + listed(numbers);
}
show("number copies", numberCopies());
