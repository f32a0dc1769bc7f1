// Texts end to end: literals and escapes, concatenation with other values, comparison and
// building a text in a loop.
Script.requireExtension("Console");
var p = Console.writeLn;
var s = "Hello";
p(s.length);
p(s + ", " + "world");
p("abc" < "abd");
p("b" > "abc");
p("x" == "x");
p("x" != "y");
p(typeof(s));
p("tab\there");
p('single "quoted"');
p("\x41\x42" + '\'');
p("line\nbreak");
p("" + null + undefined + true + 1.5);
var t = "";
for (var i = 0; i < 5; i++) {
    t += i;
}
p(t);
p(t.length);
