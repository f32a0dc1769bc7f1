// Text compiled by the natives is taken whole: a NUL byte where a statement may stand is a
// compile error, as in a file, never the silent end of the text; inside a string literal or a
// comment it is read like any other byte.
Script.requireExtension("Console");
var p = Console.writeLn;

function attempt(what, run) {
    try {
        p(what + ": " + run());
    } catch (e) {
        p(what + ": " + e.message.replace("\n", ""));
    }
}
attempt("execute", function () { return Script.execute("return 1;\x00 return 2;"); });
attempt("execute at the end", function () { return Script.execute("var q = 1;\x00"); });
attempt("execute skipping lines", function () { return Script.executeSkipLines("not script (\nreturn 1;\x00", [], 1); });
attempt("function from text", function () {
    Script.setFunctionFromString("made", "return 1;\x00 return 2;");
    return made();
});
attempt("in a string literal", function () { return Script.execute("return 'a\x00b'.length;"); });
attempt("in a comment", function () { return Script.execute("return 3; // \x00 comment"); });
attempt("after the NUL", function () { return Script.execute("var n = 4;\n// \x00\nreturn n + 1;"); });
