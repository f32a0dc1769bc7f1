// A function's text is its own source, and that text compiles again to a function that does
// the same: from a file, from executed text, and for a nested function.
Script.include("include/helpers.js");

var scale = function (a, b) { return a * 10 + b; };
var text = "" + scale;
show("text", text);
var again = Script.execute("return " + text + ";");
show("same text", "" + again === text);
show("same result", again(4, 2) + " " + scale(4, 2));

var fromMemory = Script.execute("return function (s) { return s + '!'; };");
show("text from memory", fromMemory);
var memoryAgain = Script.execute("return " + fromMemory + ";");
show("memory again", memoryAgain("hi"));

function outer() {
    return function inner(x) {
        return x * x;
    };
}
var inner = outer();
show("nested text", inner);
show("nested again", Script.execute("return " + inner + ";")(7));
