// Arithmetic and comparisons with a number constant on the right: numbers below the constant,
// whether a variable holds them or they were just made, and values of other kinds, which convert.
// Checked against duk, which prints the one negative zero here as "0".
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function show(label, value) {
    print(label + ": " + value);
}
function steps(x) {
    var kept = x;
    show("add", kept + 3);
    show("subtract", kept - 3);
    show("multiply", kept * 3);
    show("divide", kept / 4);
    show("modulo", kept % 3);
    show("modulo negative", (kept - 20) % 3);
    show("made then add", (kept * 2) + 0.5);
    show("equal", kept == 7);
    show("strict equal", kept === 7);
    show("not equal", kept != 7);
    show("strict not equal", kept !== 7);
    show("less", kept < 7);
    show("less or equal", kept <= 7);
    show("greater", kept > 7);
    show("greater or equal", kept >= 7);
    if (kept < 7) {
        show("branch", "below");
    } else {
        show("branch", "not below");
    }
    show("kept", kept);
}
var values = [7, 2.5, -4, 0, 1234.5, 0 / 0, 1 / 0, "7", "text", null, true];
for (var i = 0; i < values.length; i++) {
    print("-- " + values[i]);
    steps(values[i]);
}
var total = 0;
for (var k = 0; k < 1000; k++) {
    total = (total + k * 3) % 1000003;
}
show("loop", total);
show("divide by zero", 5 / 0);
show("modulo by zero", 5 % 0);
