// Binary trees of objects: many short-lived trees of growing depth built, checked and dropped
// while one long-lived tree stays.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function Node(left, right, item) {
    this.left = left;
    this.right = right;
    this.item = item;
}
function build(item, depth) {
    if (depth == 0) {
        return new Node(null, null, item);
    }
    return new Node(build(2 * item - 1, depth - 1), build(2 * item, depth - 1), item);
}
Node.prototype.check = function () {
    if (this.left == null) {
        return this.item % 1000;
    }
    return (this.item % 1000 + this.left.check() - this.right.check()) % 1000003;
};
Node.prototype.count = function () {
    if (this.left == null) {
        return 1;
    }
    return 1 + this.left.count() + this.right.count();
};
var minDepth = 4;
var maxDepth = 12;
var lines = [];
var longLived = build(0, maxDepth);
for (var depth = minDepth; depth <= maxDepth; depth += 2) {
    var rounds = 1 << (maxDepth - depth + minDepth);
    var check = 0;
    var nodes = 0;
    for (var i = 1; i <= rounds; i++) {
        var tree = build(i, depth);
        check = (check + tree.check()) % 1000003;
        nodes += tree.count();
        tree = null;
    }
    lines.push(rounds + "x" + depth + ":" + nodes + ":" + check);
}
lines.push("long:" + longLived.count() + ":" + longLived.check());
print(lines.join(" "));
