// Stack traces of caught errors, read from this file: the place of the throw, then where each
// function left on the way would have gone on, each with an excerpt of its line; errors caught
// in the function that threw carry none, and code compiled from text is shown from memory.
Script.requireExtension("Console");

function level3() {
    throw new Error("three");
}
function level2() {
    level3();
}
function level1() {
    level2();
}
function native() {
    var missing;
    var v = missing.member;
}

try {
    throw new Error("here");
} catch (e) {
    Console.writeLn("same function: [" + e.stackTrace + "]");
}
try {
    level3();
} catch (e) {
    Console.write("one level:\n" + e.stackTrace);
}
try {
    level1();
} catch (e) {
    Console.write("three levels:\n" + e.stackTrace);
    Console.write("limited to 2:\n" + Script.stackTraceWithLevel(e.stackTrace, 2));
}
try {
    native();
} catch (e) {
    Console.write(e.message + ":\n" + e.stackTrace);
}
var source = "function f() {\n  throw 'text';\n}\nf();\n";
function caller() {
    Script.execute(source);
}
try {
    caller();
} catch (e) {
    Console.write("from memory:\n" + e.stackTrace);
}
