// Errors end to end: thrown and caught values, finally on every way out of a try block, errors
// raised by natives, and errors passing through functions.
Script.requireExtension("Console");
var p = Console.writeLn;

try {
    throw new Error("first");
} catch (e) {
    p("caught " + e.message);
}

try {
    throw 42;
} catch (e) {
    p("caught " + e.message);
}

function inner() {
    throw new Error("from inner");
}
function outer() {
    inner();
    return "not reached";
}
try {
    outer();
} catch (e) {
    p(e.message);
}

function withFinally() {
    try {
        return "returned";
    } finally {
        p("finally on return");
    }
}
p(withFinally());

for (var i = 0; i < 3; i++) {
    try {
        if (i == 1) {
            break;
        }
    } finally {
        p("finally " + i);
    }
}

try {
    try {
        throw new Error("rethrown");
    } finally {
        p("finally on throw");
    }
} catch (e) {
    p(e.message);
}

try {
    Script.execute("x = ;");
} catch (e) {
    p(e.message);
}

try {
    Script.requireExtension(5);
} catch (e) {
    p(e.message);
}
p("end");
