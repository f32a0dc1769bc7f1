// Filling arrays by index, reading them back and swapping elements in place.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function run(n, rounds) {
    var sum = 0;
    for (var r = 0; r < rounds; r++) {
        var a = [];
        for (var i = 0; i < n; i++) {
            a[i] = (i * 7 + r) % n;
        }
        for (var k = 0; k < n - 1; k += 2) {
            var t = a[k];
            a[k] = a[k + 1];
            a[k + 1] = t;
        }
        for (var j = 0; j < n; j++) {
            sum = (sum + a[j] * j) % 1000003;
        }
        sum += a.length;
    }
    return sum;
}
print(run(1000, 400));
