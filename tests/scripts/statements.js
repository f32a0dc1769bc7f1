// Statements: switch with default anywhere, loops whose body is no block, finally on every way
// out of try and catch, the catch variable as a global, no hoisting, keyword statements that
// leave a ";" behind, and the compile errors of the statement forms.
Script.include("include/helpers.js");

// A failed test before "default" lands there; a case after "default" is only fallen into.
function classify(v) {
    var out = "";
    switch (v) {
    case 1:
        out += "one ";
    default:
        out += "default ";
    case 2:
        out += "two ";
        break;
    case 3:
        out += "three ";
    }
    return out;
}
show("switch 1", classify(1));
show("switch 2", classify(2));
show("switch 3", classify(3));
show("switch other", classify(9));
function noMatch(v) {
    var out = "none";
    switch (v) {
    case 1:
        out = "one";
    }
    return out;
}
show("switch compares loosely", noMatch("1"));
show("switch without a match", noMatch(5));

var trail = "";
for (var i = 0; i < 5; i++)
    if (i == 3) {
        break;
    } else
        trail += i;
show("for body that is no block", trail);
trail = "";
for (var j = 0; j < 5; j++)
    if (j % 2 == 1) {
        continue;
    } else {
        trail += j;
    };
show("continue in a bare body", trail);
var w = 0;
while (w < 10)
    if (++w == 4) {
        break;
    };
show("while", w);
var d = 0;
do {
    d++;
    if (d == 2) {
        continue;
    }
} while (d < 3);
show("do", d);
var spins = 0;
for (;;) {
    if (++spins == 3) {
        break;
    }
}
show("empty condition is true", spins);
trail = "";
for (var a = 0; a < 3; a++) {
    for (var b = 0; b < 3; b++) {
        if (b == 1) {
            break;
        }
        trail += a + "" + b + " ";
    }
}
show("break leaves the inner loop", trail);
trail = "";
for (var s = 0; s < 4; s++) {
    switch (s) {
    case 1:
        continue;
    case 2:
        break;
    }
    trail += s;
}
show("continue through a switch", trail);

var log = "";
function exits(how) {
    for (var k = 0; k < 2; k++) {
        try {
            log += "[try " + k;
            if (how == "break") {
                break;
            }
            if (how == "continue") {
                continue;
            }
            if (how == "return") {
                return "returned";
            }
            if (how == "throw") {
                throw "thrown";
            }
        } finally {
            log += " finally]";
        }
        log += " after";
    }
    return "end";
}
var ways = ["normal", "break", "continue", "return"];
for (var w2 = 0; w2 < ways.length; w2++) {
    log = "";
    var result = exits(ways[w2]);
    show("finally on " + ways[w2], log + " " + result);
}
log = "";
try {
    exits("throw");
} catch (e) {
    show("finally on throw", log + " " + e.message);
}

function fromCatch(how) {
    log = "";
    for (var k = 0; k < 2; k++) {
        try {
            throw "problem";
        } catch (caught) {
            log += "catch ";
            if (how == "return") {
                return log;
            }
            if (how == "break") {
                break;
            }
            if (how == "throw") {
                throw "again";
            }
        } finally {
            log += "finally ";
        }
    }
    return log;
}
show("finally after catch", fromCatch("normal"));
show("finally after a return from catch", fromCatch("return") + "| " + log);
show("finally after a break from catch", fromCatch("break"));
try {
    fromCatch("throw");
} catch (e) {
    show("finally after a throw from catch", log + e.message);
}
function nested() {
    log = "";
    try {
        try {
            return "inner";
        } finally {
            log += "first ";
        }
    } finally {
        log += "second";
    }
}
show("nested finally", nested() + " " + log);
function finallyWins() {
    try {
        throw "lost";
    } finally {
        return "finally returned";
    }
}
show("return in finally drops the error", finallyWins());

function catchInFunction() {
    try {
        throw "in function";
    } catch (caughtGlobally) {
    }
}
catchInFunction();
show("catch variable is a global", caughtGlobally.message);

try {
    early();
} catch (e) {
    show("not hoisted", e.message);
}
function early() {
    return "declared";
}
show("declared afterwards", early());

function noSemicolon(v) {
    if (v) {
        return "yes"
    }
    return "no"
}
show("return without a semicolon", noSemicolon(1) + noSemicolon(0));
var format = 1;
format = format + 1;
show("format is a name", format);
var returnx = "returnx";
show("returnx is a name", returnx);
var unset;
show("var without a value", unset);
var preset = 7;
var preset;
show("var reads a top-level global", preset);

show("else after a bare statement", compileFailure("if (1) a(); else b();"));
show("else after a block", compileFailure("if (1) { a = 1; } else a = 2; return a;"));
show("switch starting with default", compileFailure("switch (1) { default: }"));
show("var naming an argument", compileFailure("function f(a) { var a; }"));
show("argument named arguments", compileFailure("function f(arguments) { }"));
show("return before a brace", compileFailure("function f() { return }"));
show("do without a block", compileFailure("do x = 1; while (0);"));
show("typeof without parentheses", compileFailure("x = typeof 1;"));
show("prefix before parentheses", compileFailure("x = -(1);"));
show("unclosed block", compileFailure("function f() {"));
show("second line", compileFailure("x = 1;\ny = ;"));
