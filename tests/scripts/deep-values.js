// Natives that walk nested containers (their text, in every form) are bounded: past 1000
// levels they raise the catchable error "nesting too deep" instead of exhausting the stack.
Script.include("include/helpers.js");
var p = Console.writeLn;

function nested(levels) {
    var a = [];
    for (var i = 1; i < levels; i++) {
        a = [a];
    }
    return a;
}
var deep = nested(50000);
show("concatenation", failure(function () { return "" + deep; }));
show("join", failure(function () { return deep.join("-"); }));
show("Console.write", failure(function () { Console.write(deep); }));
show("toStringSource", failure(function () { return Convert.toStringSource(deep); }));
show("toUtf16", failure(function () { return Convert.toUtf16(deep); }));
show("toUtf32", failure(function () { return Convert.toUtf32(deep); }));
show("object key", failure(function () { var o = {}; o[deep] = 1; }));
show("indexOf", failure(function () { return "abc".indexOf(deep); }));
show("split", failure(function () { return "abc".split(deep); }));
show("throw", failure(function () { throw deep; }));
show("1000 levels", failure(function () { return "" + nested(1000); }));
show("1001 levels", failure(function () { return "" + nested(1001); }));
var cycle = [1, 2];
cycle[2] = cycle;
p("a cycle still ends: " + cycle);
