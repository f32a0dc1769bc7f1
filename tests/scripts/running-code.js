// A function whose last holder lets it go while it runs keeps running: its code stays until it
// returns, also when it was compiled by a text run from a script and that text's code is gone.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }

Script.execute("function dropSelf() { dropSelf = null; var s = 0; for (var i = 0; i < 10; i++) { s += i; } return s; }");
print(dropSelf() + " " + dropSelf);

var holder = {};
Script.execute("holder.m = function () { holder.m = null; var s = 1; for (var i = 1; i < 5; i++) { s *= i; } return s; };");
print(holder.m() + " " + holder.m);

function after() { return "after"; }
Script.execute("function tail() { tail = null; var t = 'x'; return after(); }");
print(tail());

Script.execute("function thrower() { thrower = null; var s = 'caught'; throw s; }");
try {
    thrower();
} catch (e) {
    print(e);
}
