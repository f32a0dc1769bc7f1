// The Script object: type tests, comparisons, execute and its results, the include family with
// its search order (the files are in include/), getIncludedFile, functions made from text and
// files, stack traces by level and protected sources.
Script.include("include/helpers.js");

var wide = Convert.toUtf16("w");
var values = [undefined, null, true, 1, "s", wide, [1], {}, show, Script.isNull, Script.include];
var names = ["undefined", "null", "true", "1", "text", "Utf16", "array", "object", "function", "native", "VM native"];
var tests = ["isUndefined", "isNull", "isNil", "isDefined", "isBoolean", "isNumber", "isString", "isArray",
             "isObject", "isFunction", "isNativeFunction", "isAssociativeArray", "isResource", "isStackTrace"];
for (var t = 0; t < tests.length; t++) {
    var row = "";
    for (var v = 0; v < values.length; v++) {
        row += Script[tests[t]](values[v]) ? "1" : "0";
    }
    show(tests[t], row);
}
show("columns", names.join(" "));
var negativeZero = 1 / -Infinity;
show("isNaN", Script.isNaN(0 / 0) + " " + Script.isNaN("x") + " " + Script.isNaN("12") + " " + Script.isNaN(undefined));
show("isFinite", Script.isFinite("12") + " " + Script.isFinite(1 / 0) + " " + Script.isFinite(0 / 0) + " " + Script.isFinite(0));
show("isInfinite", Script.isInfinite(-1 / 0) + " " + Script.isInfinite(1));
show("signBit", Script.signBit(negativeZero) + " " + Script.signBit(-3) + " " + Script.signBit(0) + " " + Script.signBit(3));

show("compare", Script.compare(1.5, 1) + " " + Script.compare(1, 1.5) + " " + Script.compare(2, 2) + " " +
                    Script.compare("a", "b") + " " + Script.compare("b", "a") + " " + Script.compare("x", "x"));
show("compare with NaN", Script.compare(0 / 0, 1) + " " + Script.compare(1, 0 / 0));
show("compare large", Script.compare(4294967296, 0));
show("reverseCompare", Script.reverseCompare(2, 1) + " " + Script.reverseCompare(1, 2) + " " + Script.reverseCompare(3, 3));

show("execute result", Script.execute("return 1 + 2;"));
show("execute without return", Script.execute("var executedGlobal = 1;") + " " + executedGlobal);
show("execute with arguments", Script.execute("return arguments[0] * arguments.length;", [21, 0]));
show("execute without an array", Script.execute("return arguments.length;", 5));
show("execute nested", Script.execute("return Script.execute('return 6;') * 7;"));
show("executeSkipLines", Script.executeSkipLines("not script (\nreturn 5;", [], 1));
show("executeSkipLines error line", failure(function () { Script.executeSkipLines("a\nb\nx = ;", [], 2); }));
show("execute a number", failure(function () { Script.execute(12); }));
show("execute a compile error", failure(function () { Script.execute("x = ;"); }));
show("execute error passes", failure(function () { Script.execute("throw 'inside';"); }));

show("include result", Script.include("include/arguments.js", [5, "six"]));
show("include sets globals", includedGlobal);
show("getIncludedFile after the include", Script.getIncludedFile());
Script.include("include/outer.js");
show("include missing", failure(function () { Script.include("missing.js"); }));
var before = Script.getIncludedFile();
show("include broken", failure(function () { Script.include("include/broken.js"); }));
show("stack unchanged after a failure", Script.getIncludedFile() === before);
show("include a number", failure(function () { Script.include(5); }));
show("setIncludePath", Script.setIncludePath("include"));
Script.include("from-include-path.js");
Script.include("include/nested/caller.js");
show("setIncludePath of a number", Script.setIncludePath(5));

onceRuns = 0;
Script.includeOnce("include/once.js");
Script.includeOnce("include/../include/once.js");
Script.includeOnce("once.js");
show("includeOnce", onceRuns);
Script.include("include/once.js");
show("include ignores includeOnce", onceRuns);
show("includeOnce missing", failure(function () { Script.includeOnce("missing.js"); }));

Script.includeSkipLines("include/skip.js", [], 2);
show("includeSkipLines", skippedResult);
show("includeSkipLines error line", failure(function () { Script.includeSkipLines("include/skip-error.js", [], 2); }));

var Maker = {};
Script.setFunctionFromString("Maker.fromText", "return 'text ' + arguments[0];");
show("setFunctionFromString", Maker.fromText("called"));
Script.setFunctionFromFile("Maker.fromFile", "include/body.js");
show("setFunctionFromFile", Maker.fromFile(1, 2, 3));
show("setFunctionFromString error", failure(function () { Script.setFunctionFromString("Maker.bad", "x = ;"); }));
show("setFunctionFromFile missing", failure(function () { Script.setFunctionFromFile("Maker.none", "missing.js"); }));
show("setFunctionFromString without text", failure(function () { Script.setFunctionFromString("Maker.none"); }));
show("getFunctionFromFile", Script.getFunctionFromFile("include/body.js")() + " " + Script.__fn);

function thrower() {
    throw new Error("deep");
}
function middle() {
    thrower();
}
try {
    middle();
} catch (e) {
    show("stack trace", Script.isStackTrace(e.stackTrace) + " " + typeof(e.stackTrace));
    show("level 0", "[" + Script.stackTraceWithLevel(e.stackTrace, 0) + "]");
    show("level 1 lines", Script.stackTraceWithLevel(e.stackTrace, 1).split("\n").length);
    show("level 2 lines", Script.stackTraceWithLevel(e.stackTrace, 2).split("\n").length);
    show("all levels", Script.stackTraceWithLevel(e.stackTrace, -1) === Script.stackTraceWithLevel(e.stackTrace, 2));
}
show("stackTraceWithLevel of a number", failure(function () { Script.stackTraceWithLevel(5, 1); }));
var protectedFunction = function () {
    throw new Error("protected");
};
Script.protectSource(protectedFunction);
show("protectSource of a number", Script.protectSource(1));
try {
    protectedFunction();
} catch (e) {
    show("protected source", e.message + " [" + e.stackTrace + "]");
}
show("getPrototypeOf", (Script.getPrototypeOf([]) === Array.prototype) + " " + (Script.getPrototypeOf(new Error("e")) === Error.prototype));
