// Script threads: the states of a thread, what crosses into it and back, and how it ends.
Script.include("include/helpers.js");
Script.requireExtension("Thread");

function states(thread) {
    return thread.isRunning() + " " + thread.isTerminated();
}

// A value's kind and content, so that copies can be compared with what was sent.
function describe(value) {
    var kind = typeof(value);
    if (Script.isArray(value)) {
        var parts = [];
        for (var i = 0; i < value.length; ++i) {
            parts[parts.length] = describe(value[i]);
        }
        return "[" + parts.join(",") + "]";
    }
    if (kind == "Object" || kind == "AssociativeArray") {
        var fields = [];
        for (var key in value) {
            fields[fields.length] = key + ":" + describe(value[key]);
        }
        return kind + "{" + fields.join(",") + "}";
    }
    return kind + "(" + value + ")";
}

var fresh = new Thread();
show("idle", states(fresh) + " " + fresh.getReturnedValue() + " " + fresh);
fresh.join();
show("idle after join", states(fresh));

var sum = new Thread();
show("start", sum.start(function (a, b) { return a + b; }, null, [2, 3]));
show("before join", sum.getReturnedValue());
sum.join();
show("after join", sum.getReturnedValue() + " " + states(sum));
sum.join();
show("second join keeps it", sum.getReturnedValue());

// Running while the function waits for the owner; a poll loop ends once it has returned and
// that same call has taken the result.
var gate = new Atomic();
var waiting = Thread.newThread(function (gate) {
    Script.requireExtension("Thread");
    while (gate.get() !== true) {
        CurrentThread.sleep(1);
    }
    return "opened";
}, null, [gate]);
show("running", states(waiting) + " " + waiting.getReturnedValue());
gate.set(true);
while (waiting.isRunning()) {
    CurrentThread.sleep(1);
}
show("returned", waiting.getReturnedValue());
// Ending: the result is taken and the thread ends its executive; then it has ended, until a
// join lets it go.
while (waiting.isRunning()) {
    CurrentThread.sleep(1);
}
show("ended", states(waiting) + " " + waiting.getReturnedValue());
waiting.join();
show("idle again", states(waiting) + " " + waiting.getReturnedValue());

// Only the function's text crosses: its enclosing scope stays behind.
function enclosing() {
    var outer = 1;
    return Thread.newThread(function () { return typeof(outer); });
}
var scoped = enclosing();
scoped.join();
show("enclosing scope", scoped.getReturnedValue());

var fromString = Thread.newThreadFromString("return this.x + arguments[0];", {x: 1}, [2]);
fromString.join();
show("from string", fromString.getReturnedValue());
var notArray = Thread.newThreadFromString("return arguments.length;", null, {length: 3});
notArray.join();
show("arguments not an array", notArray.getReturnedValue());

var fromFile = Thread.newThreadFromFile("include/thread-body.js", {x: 4}, [5]);
fromFile.join();
show("from file", fromFile.getReturnedValue());

// Failures: no thread and an idle object, or a run whose result is undefined.
var broken = new Thread();
show("syntax error", broken.startFromString("return (;") + " " + states(broken));
show("missing file", broken.startFromFile("include/no-such-body.js"));
show("script functions", Thread.newThreadFromString("(") + " " + Thread.newThreadFromFile("include/no-such-body.js"));
var nothing = new Thread();
show("no function", nothing.start());
nothing.join();
show("no function result", nothing.getReturnedValue());
var throwing = Thread.newThread(function () { throw new Error("inside"); });
throwing.join();
show("throwing", throwing.getReturnedValue());
var silent = Thread.newThread(function () { var x = 1; });
silent.join();
show("returns nothing", silent.getReturnedValue());
show("wrong this", Thread.prototype.start.call(1, function () {}) + " " + Thread.prototype.isRunning.call({}) +
    " " + Thread.prototype.join.call(null) + " " + Thread.prototype.getReturnedValue.call("x"));
show("isThread", Thread.isThread(fresh) + " " + Thread.isThread({}) + " " + Thread.isThread(gate));

// Every kind of value goes in and comes back as a copy of the calling thread.
var table = new AssociativeArray();
table["key"] = [1, 2];
var sent = [1.5, true, false, null, undefined, "text", Convert.toUtf16("wide"), Convert.toUtf32("wider"),
            [1, [2, "3"]], {a: {b: "c"}, d: [null]}, table, 0 * -1, 1 / 0];
var echo = Thread.newThread(function () { return [this, arguments]; }, {name: "this"}, sent);
echo.join();
var back = echo.getReturnedValue();
show("this copied", describe(back[0]));
for (var i = 0; i < sent.length; ++i) {
    show("kind " + i, describe(back[1][i]) + " " + (describe(back[1][i]) == describe(sent[i])));
}
show("negative zero", 1 / back[1][11]);
var made = Thread.newThread(function () {
    Script.requireExtension("Thread");
    var cell = new Atomic();
    cell.set("made inside");
    function tagged() {}
    tagged.tag = 7;
    return [cell, CurrentThread.this_, tagged];
});
made.join();
var madeBack = made.getReturnedValue();
show("atomic outlives its thread", Atomic.isAtomic(madeBack[0]) + " " + madeBack[0].get());
show("resource and function", describe(madeBack[1]) + " " + madeBack[2].tag);
// Byte buffers cross as copies of their bytes, in and out; the sender's buffer stays its own.
Script.requireExtension("Buffer");
var bytesIn = Buffer.fromHex("00ff10");
var buffers = Thread.newThread(function (b) {
    Script.requireExtension("Buffer");
    b.setU8(0, 7);
    return [b, Buffer.fromHex("cafe")];
}, null, [bytesIn]);
buffers.join();
var bytesBack = buffers.getReturnedValue();
show("buffers", bytesIn.toHex() + " " + bytesBack[0].toHex() + " " + bytesBack[1].toHex() + " " +
    typeof(bytesBack[1]));
// Generators cross with their state, dates with their fields; each side draws on its own copy.
Script.requireExtension("Random");
Script.requireExtension("DateTime");
var generator = new Random();
generator.seed(5);
generator.next();
var date = new DateTime();
date.fromUnixTime(86400);
var stateful = Thread.newThread(function (g, d) {
    Script.requireExtension("Random");
    Script.requireExtension("DateTime");
    var drawn = [g.next(), g.next()];
    var later = new DateTime();
    later.fromUnixTime(4102444800);
    d.setYear(1999);
    return [drawn, g, d.toUnixTime(), later];
}, null, [generator, date]);
stateful.join();
var drawnThere = stateful.getReturnedValue();
var drawnHere = [generator.next(), generator.next()];
show("random state", (drawnThere[0][0] == drawnHere[0]) + " " + (drawnThere[0][1] == drawnHere[1]) + " " +
    (drawnThere[1].toInteger() == generator.toInteger()) + " " + typeof(drawnThere[1]));
show("dates", drawnThere[2] + " " + drawnThere[3].toUnixTime() + " " + date.getYear() + " " +
    typeof(drawnThere[3]));
var held = echo.getReturnedValue();
show("same value on every call", held === back);

// Cycles and shared parts keep their shape.
var cyclic = Thread.newThread(function () {
    var node = {name: "node"};
    var shared = {n: 1};
    node.me = node;
    node.list = [node, shared, shared];
    return node;
});
cyclic.join();
var node = cyclic.getReturnedValue();
show("cycle", (node.me === node) + " " + (node.list[0] === node) + " " + (node.list[1] === node.list[2]) +
    " " + node.list[1].n);
var sentCycle = [1];
sentCycle[1] = sentCycle;
var cycleIn = Thread.newThread(function (a) { return a[1] === a; }, null, [sentCycle]);
cycleIn.join();
show("cycle sent", cycleIn.getReturnedValue());

// A thread object crosses as a new idle thread; functions cross as their properties.
var threads = Thread.newThread(function (t) {
    Script.requireExtension("Thread");
    return [Thread.isThread(t), t.isRunning(), t.getReturnedValue(), new Thread()];
}, null, [sum]);
threads.join();
var crossed = threads.getReturnedValue();
show("threads cross idle", crossed[0] + " " + crossed[1] + " " + crossed[2] + " " + Thread.isThread(crossed[3]) +
    " " + states(crossed[3]));

// requestToTerminate sets a flag the function may test; nothing else stops it.
var stoppable = Thread.newThread(function () {
    Script.requireExtension("Thread");
    var rounds = 0;
    while (!CurrentThread.isRequestToTerminate()) {
        CurrentThread.sleep(1);
        ++rounds;
    }
    return "stopped";
});
show("request not yet seen", states(stoppable));
stoppable.requestToTerminate();
stoppable.join();
show("requested", stoppable.getReturnedValue());
show("outside a started thread", CurrentThread.isRequestToTerminate());
CurrentThread.this_ = 1;
show("this_ of another kind", CurrentThread.isRequestToTerminate());
var restarted = stoppable.start(function () {
    Script.requireExtension("Thread");
    return CurrentThread.isRequestToTerminate();
});
stoppable.join();
show("a new start clears the request", restarted + " " + stoppable.getReturnedValue());

// Dropping the last reference joins: the owner waits for the function to return.
var done = new Atomic();
var dropped = Thread.newThread(function (done) {
    Script.requireExtension("Thread");
    CurrentThread.sleep(30);
    done.set("finished");
}, null, [done]);
dropped = null;
show("release waits", done.get());

// A second start joins the first run.
var again = new Thread();
again.start(function () { return 1; });
again.start(function () { return 2; });
show("second start", again.getReturnedValue());
again.join();
show("second result", again.getReturnedValue());
