// At the top level of a file or of executed text, a call returned from inside try, catch or
// finally stays a call: what it throws reaches the handlers around it (optimised or not).
Script.requireExtension("Console");
var p = Console.writeLn;

function thrower(text) {
    throw new Error(text);
}
function twice(x) {
    return x + x;
}

p(Script.execute("try { return thrower('in try'); } catch (e) { return 'caught ' + e.message; }"));
p(Script.execute("try { return twice(21); } catch (e) { return 'not reached'; }"));
try {
    Script.execute("try { thrower('x'); } catch (e) { return thrower('from the catch'); }");
} catch (e) {
    p("outer caught " + e.message);
}
try {
    Script.execute("try { try { return 1; } finally { return thrower('in finally'); } } catch (e) { p('inner caught ' + e.message); }");
} catch (e) {
    p("not reached: " + e.message);
}
Script.include("include/return-in-try.js");
try {
    return thrower("in this file");
} catch (e) {
    p("caught here: " + e.message);
}
p("the file goes on");
