// Singly linked lists of 16,000 and 32,000 objects, built from the head and walked once.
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
    var count = 0;
    for (var node = head; node != null; node = node.next) {
        total = (total + node.value * 7) % 1000003;
        count++;
    }
    return count + ":" + total;
}
print(walk(build(16000)) + " " + walk(build(32000)));
