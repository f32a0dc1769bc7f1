// Bytes written and read one at a time in a loop: a Buffer's setU8 and getU8 in the host, the
// elements of a Uint8Array in the peer.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
function run(n, rounds) {
    var host = typeof(Script) != "undefined";
    if (host) {
        Script.requireExtension("Buffer");
        var b = new Buffer(n);
        var sum = 0;
        for (var r = 0; r < rounds; r++) {
            for (var i = 0; i < n; i++) {
                b.setU8(i, i * 31 + r);
            }
            for (var j = 0; j < n; j++) {
                sum = (sum + b.getU8(j) * j) % 1000003;
            }
        }
        return sum;
    }
    var a = new Uint8Array(n);
    var total = 0;
    for (var r = 0; r < rounds; r++) {
        for (var i = 0; i < n; i++) {
            a[i] = i * 31 + r;
        }
        for (var j = 0; j < n; j++) {
            total = (total + a[j] * j) % 1000003;
        }
    }
    return total;
}
print(run(65536, 20));
