// Comparisons whose answer a conditional jump tests at once, and the same answers kept as values.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }

function classify(a, b) {
    var out = [];
    if (a < b) { out.push("lt"); }
    if (a == b) { out.push("eq"); } else { out.push("ne"); }
    if (a >= b || a === 0) { out.push("ge-or-zero"); }
    if (a != b && b > 0) { out.push("ne-and-pos"); }
    var kept = a <= b;
    var text = a > b ? "gt" : "not-gt";
    out.push(kept, text, "x" in {x: a}, a !== b);
    return out.join(" ");
}

function loops() {
    var i = 0;
    var n = 0;
    do { n += i; i++; } while (i < 5);
    while (i > 0 && i != 2) { i--; }
    for (var k = 10; k > 7; k--) { n++; }
    return n + " " + i;
}

print(classify(1, 2));
print(classify(2, 2));
print(classify(0, -1));
print(classify(0 / 0, 1));
print(loops());
