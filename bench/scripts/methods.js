// Calls of methods found on a constructor's prototype, with this.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function Counter(step) {
    this.total = 0;
    this.step = step;
}
Counter.prototype.add = function (value) {
    this.total = (this.total + value * this.step) % 1000003;
    return this;
};
Counter.prototype.value = function () {
    return this.total;
};
function run(n) {
    var counter = new Counter(3);
    for (var i = 0; i < n; i++) {
        counter.add(i);
    }
    return counter.value();
}
print(run(500000));
