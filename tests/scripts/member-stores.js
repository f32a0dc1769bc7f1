// Member stores: literals, stores into members new and old, on objects, functions and values
// that hold no members; the member is made before its value is worked out, and the store goes
// to the object named before the value, whatever the value's code does meanwhile.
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

function namesOf(object) {
    var names = "";
    for (var name in object) {
        names += name + "=" + object[name] + " ";
    }
    return names;
}
var seen = {first: 1};
seen.later = namesOf(seen);
show("made before the value", seen.later);
var gone = {};
gone.member = (delete gone.member) + " " + ("member" in gone);
show("deleted by the value", gone.member + " " + namesOf(gone));
var before = {name: "before"};
var after = {name: "after"};
var which = before;
function swap() {
    which = after;
    return "set";
}
which.mark = swap();
show("owner named first", before.mark + " " + after.mark);
var thrown = {};
show("value that throws", failure(function () { thrown.member = nothingHere.x; }) + " " + namesOf(thrown));
var chained = {};
var plain;
plain = chained.a = chained.b = "c";
show("chained", plain + chained.a + chained.b);
show("kept as the answer", (chained.d = 4) + 1);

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

// One read and one store in a loop meet objects whose members stand in other orders, and whose
// members come and go between rounds: each finds its own member.
function layouts() {
    var a = {x: 1, y: 2, z: 3};
    var b = {z: 30, x: 10};
    var c = {y: 200};
    var many = {};
    for (var n = 0; n < 12; n++) {
        many["m" + n] = n;
    }
    many.z = "many";
    var list = [a, b, c, {}, many, a];
    var seen = [];
    for (var round = 0; round < 3; round++) {
        for (var i = 0; i < list.length; i++) {
            var o = list[i];
            seen.push(o.z);
            o.z = round + ":" + i;
        }
        delete a.x;
        delete many.m3;
        b.a = round;
        c.x = round;
    }
    return seen.join(" ") + " | " + a.x + " " + a.y + " " + b.a + " " + b.x + " " + c.x + " " + c.y + " " + many.m4;
}
show("layouts", layouts());
