// Functions end to end: recursion, closures over locals, arguments, this and constructors,
// call and apply, and functions as values.
Script.requireExtension("Console");
var p = Console.writeLn;

function fib(n) {
    if (n < 2) {
        return n;
    }
    return fib(n - 1) + fib(n - 2);
}
p(fib(20));

function counter() {
    var count = 0;
    return function () {
        count++;
        return count;
    };
}
var a = counter();
var b = counter();
a();
a();
p(a() + " " + b());

function count() {
    return arguments.length;
}
p(count() + " " + count(1, 2, 3));

function Point(x, y) {
    this.x = x;
    this.y = y;
}
Point.prototype.sum = function () {
    return this.x + this.y;
};
var q = new Point(3, 4);
p(q.sum());
p(q instanceof Point);

function greet(greeting) {
    return greeting + " " + this.name;
}
var who = {name: "Ada"};
p(greet.call(who, "Hello"));
p(greet.apply(who, ["Hi"]));

function twice(f, x) {
    return f(f(x));
}
p(twice(function (v) { return v * 3; }, 2));

function square(k) {
    return function () { return k * k; };
}
var squares = [];
for (var i = 0; i < 4; i++) {
    squares[i] = square(i);
}
p(squares[3]() + squares[2]());
