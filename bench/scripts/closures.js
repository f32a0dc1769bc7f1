// Making closures and calling them: each keeps and updates its own captured variable.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function makeCounter(start) {
    var count = start;
    return function (step) {
        count += step;
        return count;
    };
}
function run(n) {
    var total = 0;
    for (var i = 0; i < n; i++) {
        var next = makeCounter(i);
        total = (total + next(1) + next(2)) % 1000003;
    }
    return total;
}
print(run(200000));
