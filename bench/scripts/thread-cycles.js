// Script threads: `cycles` starts and joins a thread that sums its two arguments, n times.
Script.requireExtension("Thread");

function cycles(n) {
    var thread = new Thread();
    var total = 0;
    for (var i = 0; i < n; ++i) {
        thread.start(function (a, b) { return a + b; }, null, [2, 3]);
        thread.join();
        total += thread.getReturnedValue();
    }
    return total;
}
