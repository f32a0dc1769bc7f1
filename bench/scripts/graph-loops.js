// Loop finding over a graph of 5,000 node objects: the strongly connected components of a
// random graph (Tarjan's method with an explicit stack), for several graphs.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
var seed = 42;
function random(n) {
    seed = (seed * 16807) % 2147483647;
    return seed % n;
}
function makeGraph(size, edgesPerNode) {
    var nodes = [];
    for (var i = 0; i < size; i++) {
        nodes.push({id: i, edges: [], index: -1, low: 0, onStack: false, position: 0});
    }
    for (var i = 0; i < size; i++) {
        var node = nodes[i];
        var count = 1 + random(edgesPerNode);
        for (var e = 0; e < count; e++) {
            node.edges.push(nodes[random(size)]);
        }
    }
    return nodes;
}
// Returns [components, nodes in loops, largest component, checksum].
function findLoops(nodes) {
    var index = 0;
    var stack = [];
    var calls = [];
    var components = 0;
    var inLoops = 0;
    var largest = 0;
    var checksum = 0;
    for (var r = 0; r < nodes.length; r++) {
        if (nodes[r].index < 0) {
            calls.push(nodes[r]);
            nodes[r].index = index;
            nodes[r].low = index;
            index++;
            nodes[r].position = 0;
            stack.push(nodes[r]);
            nodes[r].onStack = true;
            while (calls.length > 0) {
                var node = calls[calls.length - 1];
                if (node.position < node.edges.length) {
                    var next = node.edges[node.position];
                    node.position++;
                    if (next.index < 0) {
                        next.index = index;
                        next.low = index;
                        index++;
                        next.position = 0;
                        stack.push(next);
                        next.onStack = true;
                        calls.push(next);
                    } else if (next.onStack) {
                        if (next.index < node.low) {
                            node.low = next.index;
                        }
                    }
                } else {
                    calls.pop();
                    if (calls.length > 0) {
                        var caller = calls[calls.length - 1];
                        if (node.low < caller.low) {
                            caller.low = node.low;
                        }
                    }
                    if (node.low == node.index) {
                        var size = 0;
                        var member = null;
                        do {
                            member = stack.pop();
                            member.onStack = false;
                            size++;
                            checksum = (checksum * 31 + member.id * size) % 1000003;
                        } while (member != node);
                        components++;
                        if (size > 1) {
                            inLoops += size;
                        }
                        if (size > largest) {
                            largest = size;
                        }
                    }
                }
            }
        }
    }
    return [components, inLoops, largest, checksum];
}
var results = [];
for (var round = 0; round < 6; round++) {
    var graph = makeGraph(5000, 1 + round % 3);
    results.push(findLoops(graph).join(","));
    graph = null;
}
print(results.join(" "));
