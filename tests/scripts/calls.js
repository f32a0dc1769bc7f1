// Calls: this in each kind of call, arguments and the argument array, self, call and apply with
// their errors, closures sharing the variables of one run, names found level by level, tail
// calls in constant space, and functions as values.
Script.include("include/helpers.js");

function whoAmI() {
    return this.label;
}
var holder = {label: "holder", who: whoAmI};
var other = {label: "other"};
show("method call", holder.who());
// Only a call by member name passes its object: an element call gets a fresh undefined as this.
try {
    holder["who"]();
} catch (e) {
    show("element call", e.message);
}
show("call", whoAmI.call(other));
function largest() {
    var best = arguments[0];
    for (var i = 1; i < arguments.length; i++) {
        if (arguments[i] > best) {
            best = arguments[i];
        }
    }
    return best;
}
show("call without commas", largest.call(null 3 9 4));
show("apply", largest.apply(null, [5, 12, 7]));
show("apply with this only", largest.apply(null));
try {
    whoAmI.apply(other, 5);
} catch (e) {
    show("apply with a number", e.message);
}
// The file runs inside Script.include: its top-level arguments are the include's argument array.
show("top-level arguments", typeof(arguments) + " " + arguments.length);

function count(a, b) {
    return arguments.length + " " + a + " " + b;
}
show("fewer arguments", count(1));
show("more arguments", count(1, 2, 3));
function sixth(a, b, c, d, e, f) {
    var read = f;
    return arguments.length;
}
show("reading a late argument lengthens the array", sixth(1, 2));
function change(a) {
    a = a + 1;
    arguments[1] = "set";
    return a + " " + arguments[0] + " " + arguments[1];
}
show("arguments are the parameters", change(1));

function factorial(n) {
    if (n < 2) {
        return 1;
    }
    return n * self(n - 1);
}
var renamed = factorial;
factorial = undefined;
show("self", renamed(10));

function pair() {
    var value = 0;
    return {
        get: function () { return value; },
        set: function (v) { value = v; }
    };
}
var first = pair();
var second = pair();
first.set(5);
second.set(7);
show("closures of one run share", first.get() + " " + second.get());

function outer(x) {
    function middle(y) {
        function inner(z) {
            return x + y + z;
        }
        return inner;
    }
    return middle;
}
show("closure two levels out", outer(1)(20)(300));

function shadow(v) {
    function inner() {
        var v = "local";
        return v;
    }
    return inner() + " " + v;
}
show("a local before an outer argument", shadow("argument"));

var makers = [];
function maker(i) {
    return function () { return i; };
}
for (var m = 0; m < 3; m++) {
    makers[m] = maker(m);
}
show("each run keeps its own", makers[0]() + " " + makers[1]() + " " + makers[2]());

function loopDown(n, total) {
    if (n == 0) {
        return total;
    }
    return loopDown(n - 1, total + 1);
}
show("deep tail calls", loopDown(200000, 0));

var named = function twice(v) { return v * 2; };
show("named function expression", named(21));
show("function expression called at once", (function (v) { return v + 1; })(41));
show("function text", typeof(named) + " " + Script.isFunction(named) + " " + Script.isNativeFunction(named));

var calls = 0;
function counted() {
    calls++;
    return counted;
}
counted()()();
show("calling a call result", calls);

try {
    holder.nothing();
} catch (e) {
    show("missing method", e.message);
}
try {
    var nothing;
    nothing.method();
} catch (e) {
    show("method of undefined", e.message);
}
try {
    var number = 5;
    number();
} catch (e) {
    show("calling a number", e.message);
}
try {
    var array = [1];
    array[0]();
} catch (e) {
    show("calling an element", e.message);
}
