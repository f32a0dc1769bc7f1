// Numbers worked out in expressions and kept in locals: every holder keeps its own value when
// another changes, and a number behaves the same wherever it was made, whatever takes it next
// (a store, an argument, a method, a text, a test, a throw, a yield).
Script.include("include/helpers.js");

// A local's number changed in place never changes a copy taken before.
function copies() {
    var a = 1;
    var b = a;
    a++;
    var object = {x: a};
    var list = [a];
    a = a * 10;
    var from = object.x;
    from = from + 100;
    a += 5;
    a -= 1;
    return [a, b, object.x, list[0], from].join(" ");
}
show("copies", copies());

// An argument changed through its name shows in the argument list, and the other way round.
function argumentStores(a, b) {
    var list = arguments;
    a = a * 2;
    b += 3;
    list[0] = list[0] + 1;
    return a + " " + b + " " + list[0] + " " + list[1];
}
show("arguments", argumentStores(5, 7));

function outerStores() {
    var total = 0;
    var add = function (n) {
        total += n * 2;
        total -= 1;
        return total;
    };
    add(3);
    var seen = add(4);
    total = total * 10;
    return seen + " " + total + " " + add(0);
}
show("outer", outerStores());

function signs() {
    var zero = 0;
    var negative = -1 * zero;
    var notANumber = zero / zero;
    return [1 / negative, 1 / (negative + 0), 1 / (zero * -1), negative, notANumber + 1, -notANumber,
            notANumber == notANumber, notANumber != notANumber, notANumber < 1, notANumber >= 1].join(" ");
}
show("signs", signs());

function truth() {
    var values = [0, 0 * -1, 0 / 0, 1, -2, 0.5];
    var text = "";
    for (var i = 0; i < values.length; i++) {
        var v = values[i] * 1;
        text += (v ? "t" : "f") + (!v ? "n" : "y") + (v || "or") + " ";
        if (v) {
            text += "if ";
        }
        while (v) {
            text += "while ";
            v = 0;
        }
    }
    return text;
}
show("truth", truth());

function texts() {
    var i = 3;
    return [typeof(i * 2), typeof(i), "a" + i * 2, i * 2 + "b", i + 1 + "c", "d" + i + 1, (i * 2).missing,
            i - 10, i * 1000000000000, i / 3, -i * 0.5].join(" ");
}
show("texts", texts());

function conversions() {
    var i = 4;
    return [i * "2", "9" - i, i + true, i - null, i * undefined, i < "10", "10" < i,
            i == "4", i === "4", i != "4", null == 0, undefined == null, i + [1, 2]].join(" ");
}
show("conversions", conversions());

function switchOn(n) {
    var text = "";
    for (var i = 0; i < n; i++) {
        switch (i % 3) {
        case 0:
            text += "zero ";
            break;
        case 1 + 0:
            text += "one ";
            break;
        default:
            text += "other ";
        }
    }
    return text;
}
show("switch", switchOn(4));

function thrown(x) {
    try {
        try {
            throw x * 2;
        } finally {
            x = 0;
        }
    } catch (e) {
        return typeof(e) + " " + e + " " + x;
    }
}
show("thrown", thrown(21));

function returnedThroughFinally(x) {
    try {
        return x * 3;
    } finally {
        x = -1;
    }
}
show("finally", returnedThroughFinally(5));

function chained() {
    var a;
    var b;
    var list = [];
    a = b = 6 * 7;
    list[0] = list[1] = a - 1;
    b++;
    return a + " " + b + " " + list.join(",");
}
show("chained", chained());

// A returned number waits while the finally code yields, and comes back with the resumption.
function pendingReturn(n) {
    try {
        return n * 3;
    } finally {
        yield n - 1;
    }
}
show("pending", pendingReturn(5) + " " + pendingReturn(10) + " " + pendingReturn(7));

// Deep recursion holds a pending number per call on the value stack.
function depth(n) {
    return n == 0 ? 0 : 1 + depth(n - 1);
}
show("depth", depth(2000));

// A count down whose locals take compound steps and stores of numbers made in the loop.
function countDown(n) {
    var sum = 0;
    var odd = 0;
    var i = n;
    while (i > 0) {
        i--;
        sum += i * 3;
        sum = sum % 1000003;
        odd = i % 2 == 1 ? odd + 1 : odd;
    }
    return sum + " " + odd;
}
show("count down", countDown(5000));
