// Array.prototype.sort: O(n log n) comparator calls on every input (sorted, reverse-sorted,
// all equal, random), and the same result as the first-element quicksort it replaced, ties
// included (elements that compare equal end in the reverse of their order).
Script.requireExtension("Console");
var p = Console.writeLn;

// The earlier sort, kept here as the reference for results.
function quicksort(list, compare) {
    if (list.length == 0) {
        return [];
    }
    var pivot = list[0];
    var left = [];
    var right = [];
    for (var i = 1; i < list.length; ++i) {
        if (compare(list[i], pivot) <= 0) {
            left[left.length] = list[i];
        } else {
            right[right.length] = list[i];
        }
    }
    var result = quicksort(left, compare);
    result[result.length] = pivot;
    var sortedRight = quicksort(right, compare);
    for (var k = 0; k < sortedRight.length; ++k) {
        result[result.length] = sortedRight[k];
    }
    return result;
}

var seed = 19;
function random(below) {
    seed = (seed * 16807) % 2147483647;
    return seed % below;
}
function byKey(x, y) {
    return x.key - y.key;
}
function same(a, b) {
    if (a.length != b.length) {
        return false;
    }
    for (var i = 0; i < a.length; ++i) {
        if (a[i] !== b[i]) {
            return false;
        }
    }
    return true;
}

var agree = 0;
for (var round = 0; round < 60; ++round) {
    var list = [];
    var size = random(40);
    var keys = 1 + random(10);
    for (var i = 0; i < size; ++i) {
        list[i] = {key: random(keys), place: i};
    }
    if (same(list.sort(byKey), quicksort(list, byKey))) {
        agree++;
    }
    var numbers = [];
    for (var j = 0; j < size; ++j) {
        numbers[j] = random(keys) - 3;
    }
    if (same(numbers.sort(), quicksort(numbers, Script.compare)) &&
        same(numbers.reverseSort(), quicksort(numbers, Script.reverseCompare))) {
        agree++;
    }
}
p("agreeing with the earlier sort: " + agree + " of 120");

var n = 4096;
var bound = n * 12;
var shapes = [["sorted", function (i) { return i; }], ["reverse-sorted", function (i) { return n - i; }],
              ["all equal", function (i) { return 7; }], ["random", function (i) { return random(n); }],
              ["two values", function (i) { return i % 2; }]];
for (var s = 0; s < shapes.length; ++s) {
    var input = [];
    for (var i = 0; i < n; ++i) {
        input[i] = shapes[s][1](i);
    }
    var calls = 0;
    var sorted = input.sort(function (x, y) {
        calls++;
        return Script.compare(x, y);
    });
    var ordered = sorted.length == n;
    for (var i = 1; i < sorted.length; ++i) {
        if (sorted[i - 1] > sorted[i]) {
            ordered = false;
        }
    }
    p(shapes[s][0] + ": ordered " + ordered + ", calls within n log n " + (calls <= bound));
}
p("input kept: " + [3, 1, 2].sort() + " from " + [3, 1, 2] + ", empty " + [].sort().length);
var nested = [[2, 1], [1]].sort(function (x, y) { return x.length - y.length; });
p("elements stay whole: " + nested.length + " " + nested[1].length);
