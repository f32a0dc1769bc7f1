// Numbers that several places hold: a step or a result written into a number in place must never
// show through another variable, element, property or closure that holds the same number.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }

function locals() {
    var a = 5;
    var b = a;
    b++;
    var k = 1;
    var m = ++k;
    k++;
    var i = 5;
    var j = i++;
    i++;
    var s = (1 + 2) * 3;
    var t = s;
    s = s + 1;
    print([a, b, k, m, i, j, s, t].join(" "));
}

function elementsAndProperties() {
    var list = [];
    for (var i = 0; i < 4; i++) {
        list[i] = i;
    }
    var arr = [1];
    var x = arr[0];
    x++;
    var o = {v: 1};
    var y = o.v;
    ++y;
    o.v++;
    print(list.join(",") + " " + arr[0] + " " + x + " " + y + " " + o.v);
}

function closures() {
    var c = 0;
    function step() {
        c++;
        return c;
    }
    var d = c;
    step();
    var e = step();
    e++;
    print(c + " " + d + " " + e);
}

// Each call's assignment lands in its own frame, also when the value comes from a deeper call.
function sum(n) {
    var x;
    x = n == 0 ? 0 : sum(n - 1) + n;
    return x;
}

function twice(a) {
    var y;
    y = a * 2;
    return y;
}

function plusOneTwice(a) {
    var x;
    x = a + 1;
    return twice(x);
}

// Arrays of numbers built and dropped again and again: the numbers that another holder shares
// outlive the array, and each round's numbers are its own.
function droppedArrays() {
    var kept = [];
    var holder = {};
    var total = 0;
    for (var round = 0; round < 40; round++) {
        var a = [];
        for (var i = 0; i < 100; i++) {
            a[i] = round * 1000 + i + 0.5;
        }
        kept[round] = a[round];
        holder.last = a[99];
        var copy = a[50];
        a = null;
        total += copy;
    }
    print(kept[0] + " " + kept[39] + " " + holder.last + " " + total);
}

var g = 1;
var h = g;
++g;
g++;

locals();
elementsAndProperties();
closures();
droppedArrays();
print(sum(10) + " " + plusOneTwice(3) + " " + g + " " + h);
print([7 % -3, -7 % 3, 5.5 % 2, 1 / (-4 % 2), 1 / (4 % -2), 9007199254740991 % 1000, 9007199254740992 % 7].join(" "));
