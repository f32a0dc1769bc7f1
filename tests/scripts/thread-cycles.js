// A thousand starts and joins of a trivial function, each result taken back: run under the
// sanitizers, this shows the hand-over and the executives' ends leave nothing behind.
Script.requireExtension("Console");
Script.requireExtension("Thread");

var cell = new Atomic();
var total = 0;
var thread = new Thread();
for (var i = 0; i < 1000; ++i) {
    if (i % 2 == 0) {
        thread.start(function (cell, n) { return [n, cell]; }, null, [cell, i]);
        thread.join();
    } else {
        thread = Thread.newThread(function (cell, n) { return [n, cell]; }, null, [cell, i]);
        while (thread.isRunning()) {
        }
    }
    total += thread.getReturnedValue()[0];
}
Console.writeLn(total + " " + Atomic.isAtomic(thread.getReturnedValue()[1]));
