// Control flow end to end: loops with break and continue, switch, for-in over keys, for-of
// over values, and generators.
Script.requireExtension("Console");
var p = Console.writeLn;

var out = "";
for (var i = 0; i < 10; i++) {
    if (i == 2) {
        continue;
    }
    if (i == 6) {
        break;
    }
    out += i;
}
p(out);

var n = 0;
while (true) {
    n++;
    if (n > 4) {
        break;
    }
}
do {
    n--;
} while (n > 2);
p(n);

function kind(x) {
    switch (x) {
    case 1:
        return "one";
    case "two":
        return "two";
    default:
        return "other";
    }
}
p(kind(1) + " " + kind("two") + " " + kind(3));

var fall = "";
switch (2) {
case 1:
    fall += "a";
case 2:
    fall += "b";
case 3:
    fall += "c";
    break;
case 4:
    fall += "d";
}
p(fall);

var keys = "";
var object = {a: 1, b: 2, c: 3};
for (var k in object) {
    keys += k + "=" + object[k] + ";";
}
p(keys);

var total = 0;
for (var v of [10, 20, 30]) {
    total += v;
}
p(total);

// A function that yields is its own generator: each call resumes it after its last yield, and
// its return starts it over.
function steps() {
    yield "a";
    yield "b";
    return "end";
}
p(steps() + steps() + steps() + steps());
