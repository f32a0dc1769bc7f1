// Natives that walk nested containers (their text, in every form) are bounded: past 1000
// levels they raise the catchable error "nesting too deep" instead of exhausting the stack.
Script.requireExtension("Console");
var p = Console.writeLn;

function nested(levels) {
    var a = [];
    for (var i = 1; i < levels; i++) {
        a = [a];
    }
    return a;
}
var deep = nested(50000);
function attempt(what, f) {
    try {
        f();
        p(what + ": no error");
    } catch (e) {
        p(what + ": " + e.message);
    }
}
attempt("concatenation", function () { return "" + deep; });
attempt("join", function () { return deep.join("-"); });
attempt("Console.write", function () { Console.write(deep); });
attempt("toStringSource", function () { return Convert.toStringSource(deep); });
attempt("toUtf16", function () { return Convert.toUtf16(deep); });
attempt("toUtf32", function () { return Convert.toUtf32(deep); });
attempt("object key", function () { var o = {}; o[deep] = 1; });
attempt("indexOf", function () { return "abc".indexOf(deep); });
attempt("split", function () { return "abc".split(deep); });
attempt("throw", function () { throw deep; });
attempt("1000 levels", function () { return "" + nested(1000); });
attempt("1001 levels", function () { return "" + nested(1001); });
var cycle = [1, 2];
cycle[2] = cycle;
p("a cycle still ends: " + cycle);
