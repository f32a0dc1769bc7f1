// Arrays, objects, prototypes and constructors: element and member access with the holes and
// lengths it makes, delete, the for-in order of object names (the order the names were first
// met), prototype chains, constructors and what they return, instanceof and Object.create.
Script.include("include/helpers.js");

var list = [];
list[5] = "f";
show("write past the end", list.length + " " + list[0] + " " + list);
var two = [1, 2];
var missing = two[10];
show("read past the end", two.length + " " + missing);
show("literal with an empty slot", [1, , 2].length);
show("fraction and text index", ["a", "b", "c", "d"][2.9] + ["a", "b", "c", "d"]["3"]);
show("nested text", [1, [2, 3], "x"] + "");
show("empty array text", "[" + [] + "]");
var numbers = [];
for (var i = 0; i < 40; i++) {
    numbers[i] = i;
}
show("delete an element", (delete numbers[5]) + " " + numbers.length + " " + numbers[4] + " " + numbers[5] + " " + numbers[38]);
delete numbers[0];
show("delete the first element", numbers.length + " " + numbers[0] + " " + numbers[37]);
show("in an array", (0 in two) + " " + (1.5 in two) + " " + ("length" in two));
show("key -1", (-1 in []) + " " + (delete two[-1]));
try {
    two[-1] = 3;
} catch (e) {
    show("negative index", e.message);
}

var o = {a: 1, "b c": 2, 3: "three"};
show("literal keys", o.a + " " + o["b c"] + " " + o[3] + " " + o["3"]);
o.d = 4;
o["e"] = 5;
show("missing member", o.zz + " " + ("zz" in o));
show("delete a member", (delete o.a) + " " + ("a" in o) + " " + (delete o.nothing));
var five = 5;
show("delete on a number", delete five.x);
var more = {x: 1 y: 2,, z: 3};
show("commas optional", more.x + more.y + more.z);
show("object text", o + "");

var names = {kb: 0, ka: 0, kc: 0};
var made = {};
made.kc = 1;
made.ka = 2;
made.kb = 3;
var order = "";
for (var k in made) {
    order += k + made[k] + " ";
}
show("for-in follows first mention", order);

function Animal(name) {
    this.name = name;
}
Animal.prototype.speak = function () {
    return this.name + " makes " + this.sound();
};
Animal.prototype.sound = function () {
    return "a sound";
};
function Dog(name) {
    this.name = name;
}
Dog.prototype = new Animal("prototype");
Dog.prototype.sound = function () {
    return "woof";
};
var rex = new Dog("Rex");
var generic = new Animal("Thing");
show("inherited method", rex.speak() + "; " + generic.speak());
show("instanceof", (rex instanceof Dog) + " " + (rex instanceof Animal) + " " + (generic instanceof Dog) + " " + (5 instanceof Animal));
show("in sees inherited", ("speak" in rex) + " " + ("name" in rex));
show("prototype of", Script.getPrototypeOf(rex) === Dog.prototype);
Animal.prototype.legs = 4;
show("later prototype member", rex.legs + " " + generic.legs);
function Late() {
}
var madeEarly = new Late();
Late.prototype = {late: "seen"};
show("prototype replaced after construction", madeEarly.late);
show("own member hides", rex.name + " " + Dog.prototype.name);

function Counter() {
    this.count = 0;
    this.add = function (n) {
        .count += n;
        return this;
    };
}
var c = new Counter();
show("leading point is this", c.add(2).add(3).count);
show("new without parentheses", (new Counter).count);

function GivesObject() {
    this.lost = true;
    return {kept: true};
}
function GivesNumber() {
    this.x = 1;
    return 7;
}
function GivesNothing() {
    this.x = 1;
}
show("constructor results", new GivesObject().kept + " " + new GivesObject().lost + " " + new GivesNumber() + " " +
                               new GivesNothing().x);
show("member of a new object", new Animal("Cat").speak());
try {
    var notConstructor = 5;
    new notConstructor();
} catch (e) {
    show("new of a number", e.message);
}

var base = {greet: function () { return "hi " + this.who; }};
var derived = base.create(base);
derived.who = "there";
show("create", derived.greet() + " " + (Script.getPrototypeOf(derived) === base) + " " + ("who" in base));
show("create from any object", typeof({}.create({})));

function withToString() {
    this.toString = function () {
        return "custom";
    };
}
show("own toString", new withToString() + "!");
show("toString giving a number", {toString: function () { return 5; }} + "");
show("function text", Script.execute("return function (a) { return a + 1; };"));
var hole = [];
hole[1] = 1;
var seen = "";
for (var h of hole) {
    seen += h + " ";
}
show("for-of over a hole", seen);
