// Arithmetic and comparisons on local variables inside a function.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function run(n) {
    var sum = 0;
    var odd = 0;
    for (var i = 0; i < n; i++) {
        sum = (sum + i * 3) % 1000003;
        if (i % 2 == 1) {
            odd++;
        }
    }
    return sum + odd;
}
print(run(1000000));
