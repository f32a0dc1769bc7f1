// Atomic cells: what a cell stores and gives back, and one cell shared by many threads.
Script.include("include/helpers.js");
Script.requireExtension("Thread");

var cell = new Atomic();
show("new", cell.get() + " " + cell + " " + Atomic.isAtomic(cell) + " " + Atomic.isAtomic(new Thread()) + " " +
    Atomic.isAtomic({}));
var stored = [true, false, 2.5, 0 * -1, "abc", "", null, undefined, [1, 2], {a: 1}, Convert.toUtf16("wide"),
              "before\0after", cell];
for (var i = 0; i < stored.length; ++i) {
    cell.set(stored[i]);
    var value = cell.get();
    show("set " + i, typeof(value) + " " + value + (value === 0 ? " " + 1 / value : ""));
}
cell.set(1);
cell.set();
show("missing value", cell.get());
show("wrong this", failure(function () { Atomic.prototype.get.call(1); }) + ", " +
    failure(function () { Atomic.prototype.set.call(new Thread(), 1); }));

// Handles in other threads share the cell: each side sees the other's set.
var ping = new Atomic();
var pong = new Atomic();
var partner = Thread.newThread(function (ping, pong) {
    Script.requireExtension("Thread");
    while (ping.get() === null) {
        CurrentThread.sleep(1);
    }
    pong.set(ping.get() + " back");
    return Atomic.isAtomic(ping);
}, null, [ping, pong]);
ping.set("ping");
while (pong.get() === null) {
    CurrentThread.sleep(1);
}
partner.join();
show("seen both ways", pong.get() + " " + partner.getReturnedValue());

// Many threads write and read one cell at once: every read is one whole value that some
// thread wrote, and the cell outlives every handle but the owner's.
var shared = new Atomic();
shared.set("start");
var writers = [];
for (var t = 0; t < 8; ++t) {
    writers[t] = Thread.newThread(function (shared, id) {
        Script.requireExtension("Thread");
        var torn = 0;
        for (var round = 0; round < 200; ++round) {
            shared.set("writer " + id + " round " + round);
            var seen = shared.get();
            if (seen != "start" && seen.indexOf("writer ") != 0) {
                ++torn;
            }
        }
        return torn;
    }, null, [shared, t]);
}
var torn = 0;
for (var t = 0; t < writers.length; ++t) {
    writers[t].join();
    torn += writers[t].getReturnedValue();
}
writers = null;
var last = shared.get();
show("torn reads", torn);
show("last write", last.indexOf(" round 199") == last.length - 10);
