// Member stores of one plain value: literals, stores into members new and old, on objects,
// functions and values that hold no members, with the member made before its value is read.
Script.include("include/helpers.js");

var zero = 0;
var node = {value: zero, next: null, list: [], inner: {deep: "d"}, flag: true, name: "n"};
show("literal", node.value + " " + node.next + " " + node.list.length + " " + node.inner.deep + " " +
     node.flag + " " + node.name);
var keys = "";
for (var k in node) {
    keys += k + " ";
}
show("literal keys", keys);

var last = node;
for (var i = 1; i < 4; i++) {
    var made = {value: i, next: null};
    last.next = made;
    last = made;
}
var walked = "";
for (var at = node; at != null; at = at.next) {
    walked += at.value + " ";
}
show("linked", walked);

var own = {};
own.x = own.x;
show("reads the member it makes", ("x" in own) + " " + own.x);
own.y = own;
show("holds itself", own.y.y.y === own);
var copy = {};
copy.a = node.inner;
copy.b = node.inner.deep;
show("member of a member", copy.a.deep + " " + copy.b);

function Counter(step) {
    this.total = 0;
    this.step = step;
}
Counter.prototype = {};
Counter.prototype.kind = "counter";
var counter = new Counter(3);
show("constructor and prototype", counter.total + " " + counter.step + " " + counter.kind);

var text = "abc";
show("store on a text", failure(function () { text.x = zero; }));
var number = 5;
show("store on a number", failure(function () { number.x = text; }));
var nothing;
show("store on undefined", failure(function () { nothing.x = 1; }));

function storeInto(target) {
    target.member = zero;
}
try {
    storeInto(7);
} catch (e) {
    Console.write("trace:\n" + e.stackTrace);
}
