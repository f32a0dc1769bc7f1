// Reading and writing named properties of plain objects.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function run(n) {
    var point = {x: 1, y: 2, z: 3};
    var box = {low: point, high: {x: 4, y: 5, z: 6}};
    for (var i = 0; i < n; i++) {
        point.x = point.y + box.high.z;
        point.y = (point.z + box.high.x) % 1000;
        point.z = point.x + i % 7;
    }
    return point.x + point.y + point.z + box.low.x;
}
print(run(500000));
