// Associative-array keys: NaN is one key, undefined is one key, an object or a function is a
// key by its identity; reading an absent key adds at most one entry, so walking the keys and
// reading each one ends.
Script.requireExtension("Console");
var p = Console.writeLn;

var m = new AssociativeArray();
var o = {};
var q = {};
function f() {
}
m[NaN] = "nan";
m[0 / 0] = "nan again";
m[undefined] = "undefined";
m[o] = "o";
m[q] = "q";
m[f] = "f";
m[1] = "one";
m["1"] = "one as text";
p("entries " + m.length);
p("NaN " + m[Number("x")] + ", undefined " + m[m.nothing] + ", o " + m[o] + ", q " + m[q] + ", f " + m[f] +
    ", 1 " + m[1]);
p("entries after reading them " + m.length);
var read = 0;
for (var k in m) {
    m[k];
    if (++read > 100) {
        break;
    }
}
p("keys walked and read " + read + ", entries " + m.length);
var n = new AssociativeArray();
n[{}];
n[{}];
p("two new objects read: " + n.length);
var x = n[NaN];
x = n[NaN];
x = n[undefined];
x = n[undefined];
p("NaN and undefined read twice: " + n.length);
delete m[o];
delete m[NaN];
delete m[undefined];
p("after deleting three: " + m.length + " " + m[q]);
