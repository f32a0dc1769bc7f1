// Executed and included text left early (a top-level return, a throw, a tail call, a nested
// execute) goes from the program; the code keeps running right, again and again.
Script.include("include/helpers.js");

function twice(x) {
    return x + x;
}
var results = "";
for (var i = 0; i < 3; i++) {
    results += Script.execute("return " + i + ";") + " ";
    results += failure(function () { Script.execute("throw new Error('e' + " + i + ");"); }) + " ";
    results += Script.execute("return twice(" + i + ");") + " ";
    results += Script.execute("return Script.execute('return twice(1);') + 1;") + " ";
    results += Script.include("include/return-early.js", ["return"]) + " ";
    results += failure(function () { Script.include("include/return-early.js", ["throw"]); }) + " ";
    results += Script.include("include/return-early.js", [i]) + "\n";
}
Console.write(results);
var n = 1000;
function chain() {
    n--;
    if (n == 0) {
        return "chain done";
    }
    return Script.execute("return chain();");
}
show("tail calls through execute", chain());
var made = Script.execute("return function (x) { return x * 3; };");
Script.execute("var later = 1;");
show("a function made by text left early", made(5));
show("the included file now", Script.getIncludedFile());
