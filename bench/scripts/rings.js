// Doubly linked rings of 50,000 and 100,000 objects, every one in a cycle: each built, walked
// both ways and dropped.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function build(n) {
    var first = {value: 0, previous: null, next: null};
    var last = first;
    for (var i = 1; i < n; i++) {
        var node = {value: i % 1000, previous: last, next: null};
        last.next = node;
        last = node;
    }
    last.next = first;
    first.previous = last;
    return first;
}
function walk(first) {
    var forward = 0;
    var count = 0;
    var node = first;
    do {
        forward = (forward * 7 + node.value) % 1000003;
        count++;
        node = node.next;
    } while (node != first);
    var backward = 0;
    node = first.previous;
    do {
        backward = (backward * 7 + node.value) % 1000003;
        count++;
        node = node.previous;
    } while (node != first.previous);
    return count + ":" + forward + "/" + backward;
}
var results = [];
var sizes = [50000, 100000];
for (var i = 0; i < sizes.length; i++) {
    var ring = build(sizes[i]);
    results.push(walk(ring));
    ring = null;
}
print(results.join(" "));
