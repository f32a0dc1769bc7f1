// A yield inside finally code entered by a throw or a return: the yield gives its value, the
// next call completes the pending throw or return, and the caller's values and try blocks are
// untouched in between.
Script.include("include/helpers.js");

function afterThrow() {
    try {
        throw new Error("pending");
    } finally {
        yield "yielded in finally";
    }
    yield "not reached";
}
function afterReturn(x) {
    try {
        return "returned " + x;
    } finally {
        yield "yielded before returning";
    }
}
function nested() {
    try {
        try {
            return "inner return";
        } finally {
            yield "inner finally";
            throw new Error("replaces the return");
        }
    } finally {
        yield "outer finally";
        yield "outer finally again";
    }
}
function call(f, argument) {
    try {
        return f(argument);
    } catch (e) {
        return "caught " + e.message;
    }
}

var lines = "";
for (var round = 0; round < 2; round++) {
    lines += call(afterThrow) + " | " + call(afterThrow) + "\n";
    // Values the caller holds below the call stay where they were.
    lines += "[" + ("left " + call(afterReturn, 1)) + "] [" + ("left " + call(afterReturn, 2)) + "]\n";
}
Console.write(lines);
show("nested", call(nested) + " | " + call(nested) + " | " + call(nested) + " | " + call(nested));
var values = [];
for (var i = 0; i < 4; i++) {
    values[i] = call(afterReturn, i);
}
show("in a loop", values.join(" | "));
show("the stack after", [1, 2, 3].join(","));
