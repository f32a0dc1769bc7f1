// One singly linked list of 100,000 objects walked 20 times.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function build(n) {
    var head = {value: 0, next: null};
    var last = head;
    for (var i = 1; i < n; i++) {
        var node = {value: i, next: null};
        last.next = node;
        last = node;
    }
    return head;
}
function walk(head) {
    var total = 0;
    for (var node = head; node != null; node = node.next) {
        total = (total + node.value) % 1000003;
    }
    return total;
}
var head = build(100000);
var total = 0;
for (var round = 0; round < 20; round++) {
    total = (total + walk(head) * (round + 1)) % 1000003;
}
print(total);
