// Number keys of every kind on a plain array, read, stored and stored compound, each through a
// local and a computed value: which keys name an element (fractions cut off), which fail, and
// what the array's length becomes.
Script.include("include/helpers.js");

var keys = [0, 2, 2.75, 0.5, 0 * -1, -0.5, -1, 0 / 0, 1 / 0, -1 / 0, 4294967294, 4294967295, 65536 * 65536 * 65536, "3", "1.5",
            " 4 ", "-0", true, null, undefined];

function described(key) {
    if (key === 0 && 1 / key < 0) {
        return "-0";
    }
    return typeof(key) + " " + key;
}

// The whole list, or for a long one its length and last element.
function contents(list) {
    return list.length < 10 ? listed(list) : list.length + " " + list[list.length - 1];
}

function fresh() {
    var list = [10, 11];
    list[3] = 13;
    return list;
}

function read(key) {
    var list = fresh();
    var value;
    var outcome = failure(function () { value = list[key]; });
    return outcome + " " + value + " " + list.length;
}

function store(key) {
    var list = fresh();
    var outcome = failure(function () { list[key] = "v"; });
    return outcome + " " + contents(list);
}

function compound(key) {
    var list = fresh();
    var outcome = failure(function () { list[key] += 5; });
    var other = fresh();
    var decreased = failure(function () { other[key] -= 1; });
    return outcome + " " + contents(list) + " / " + decreased + " " + contents(other);
}

function kept(key) {
    var list = fresh();
    var answer;
    var outcome = failure(function () { answer = (list[key] = 7); });
    return outcome + " " + answer + " " + contents(list);
}

function counted(key) {
    var list = fresh();
    var outcome = failure(function () { list[key]++; });
    return outcome + " " + contents(list);
}

for (var n = 0; n < keys.length; n++) {
    var key = keys[n];
    show(described(key), "read " + read(key) + " | store " + store(key) + " | compound " + compound(key) +
                             " | kept " + kept(key) + " | step " + counted(key));
}

// A store past the end leaves holes that read as undefined and are listed by for-in in order.
var grown = [];
grown[5] = "five";
grown[2.5] = "two";
var names = "";
for (var name in grown) {
    names += name + ":" + grown[name] + " ";
}
show("grown", grown.length + " " + names);
