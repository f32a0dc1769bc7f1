// Building texts piece by piece and reading their lengths.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function run(n) {
    var total = 0;
    for (var i = 0; i < n; i++) {
        var line = "";
        for (var j = 0; j < 20; j++) {
            line += "item" + j + ",";
        }
        total += line.length;
    }
    return total;
}
print(run(20000));
