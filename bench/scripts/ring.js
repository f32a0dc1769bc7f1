// A doubly linked ring of 50,000 objects, every one in a cycle: built, walked both ways and
// dropped, three times.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function build(n) {
    var first = {value: 0, previous: null, next: null};
    var last = first;
    for (var i = 1; i < n; i++) {
        var node = {value: i, previous: last, next: null};
        last.next = node;
        last = node;
    }
    last.next = first;
    first.previous = last;
    return first;
}
function walk(first) {
    var forward = 0;
    var node = first;
    do {
        forward = (forward * 3 + node.value) % 1000003;
        node = node.next;
    } while (node != first);
    var backward = 0;
    node = first.previous;
    do {
        backward = (backward * 3 + node.value) % 1000003;
        node = node.previous;
    } while (node != first.previous);
    return forward + "/" + backward;
}
var results = [];
for (var round = 0; round < 3; round++) {
    var ring = build(50000);
    results.push(walk(ring));
    ring = null;
}
print(results.join(" "));
