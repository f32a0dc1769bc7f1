// The same loop as loop-locals, on global variables.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
var sum = 0;
var odd = 0;
for (var i = 0; i < 1000000; i++) {
    sum = (sum + i * 3) % 1000003;
    if (i % 2 == 1) {
        odd++;
    }
}
print(sum + odd);
