// Recursion: runaway recursion fails as a catchable Error and the script goes on; deep but
// bounded recursion runs, and tail calls made from inside a loop keep no blocks behind.
Script.include("include/helpers.js");

function runaway(n) {
    var x = runaway(n + 1);
    return x;
}
try {
    runaway(0);
    show("runaway recursion", "nothing thrown");
} catch (e) {
    show("runaway recursion", e.message + ", an Error: " + (e instanceof Error));
}
show("the script goes on", 1 + 1);
show("and fails again the same way", failure(function () { runaway(0); }));

function sum(n) {
    if (n == 0) {
        return 0;
    }
    return n + sum(n - 1);
}
show("deep recursion", sum(10000));

function loopDown(n) {
    while (true) {
        if (n == 0) {
            return "done";
        }
        return loopDown(n - 1);
    }
}
show("tail calls from a loop", loopDown(200000));

// A conversion to text calls the object's own toString from native code, which runs it on a
// fresh context: the bound counts the calls on every context of the thread together.
var texts = 0;
function throughText(n) {
    if (n % 150000 == 0) {
        texts++;
        return "" + {toString: function () { return throughText(n + 1); }};
    }
    var x = throughText(n + 1);
    return x;
}
show("recursion through natives", failure(function () { throughText(1); }) + " after " + texts);
