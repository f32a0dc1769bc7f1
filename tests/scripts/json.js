// JSON: decoding as the script's token reader reads, negative numbers and exponents, \u escapes
// to UTF-8, bounded nesting; encoding to valid JSON, with and without indentation.
Script.requireExtension("Console");
Script.requireExtension("JSON");

function show(label, value) {
    Console.writeLn(label + ": " + (Script.isUndefined(value) ? "undefined" : JSON.encode(value)));
}

var texts = [
    "[1,2,3]", "[1 2,,3,]", "{'a':1}", "{\"a\":1,\"a\":2}", "[1, /* two */ 2] // end",
    "-1", "[-1.5, 2e3, 2E-2, -0.5e+1, 1e400]", "1e5", "1 e5", "[1e]", "[- 1]", "0x1F",
    "true", "tru", "null", "{a:1}", "{\"a\" 1}", "", "  \n ", "[1", "{\"a\":1", "\"open",
    "\"\\u0041\\u00e9\\u20ac\\ud83d\\ude00\"", "\"\\ud800x\"", "\"\\x41\\t\\'\"", "[1] trailing"
];
for (var i = 0; i < texts.length; ++i) {
    show(Convert.toStringSource(texts[i]), JSON.decode(texts[i]));
}

// Nesting up to the bound is read; deeper nesting gives undefined.
function nested(depth) {
    var open = "";
    var close = "";
    for (var i = 0; i < depth; ++i) {
        open += "[";
        close += "]";
    }
    return open + close;
}
Console.writeLn(Script.isArray(JSON.decode(nested(512))) + " " + Script.isUndefined(JSON.decode(nested(513))) + " " +
    Script.isUndefined(JSON.decode(nested(100000))));

show("scalars", [null, true, false, 0, -7, 0.1, 1.5, 123456789012, 0.1234567, undefined, Script.isArray]);
show("not finite", [NaN, Infinity, -Infinity]);
show("escapes", "q\" b\\ n\n r\r t\t nul\x00 one\x01 us\x1f del\x7f \xc3\xa9 \xff");
show("object", {a: [1, "x"], b: {}, c: []});

// A value that contains itself is written as null where it repeats.
var loop = {name: "loop"};
loop.again = loop;
loop.list = [loop, 1];
show("loop", loop);

Console.write(JSON.encodeWithIndentation({a: [1, "x"]}, 0) + "|\n");
Console.write(JSON.encodeWithIndentation([], 0) + "|\n");
Console.write(JSON.encodeWithIndentation([1], 1.5) + "|\n");
Console.write(JSON.encodeWithIndentation([1], -1) + JSON.encodeWithIndentation([1], NaN) + JSON.encodeWithIndentation([1]) + "|\n");

// Containers nested deeper than the decoder reads are refused.
function deep(depth) {
    var top = [];
    var inner = top;
    for (var i = 1; i < depth; ++i) {
        inner[0] = [];
        inner = inner[0];
    }
    return top;
}
Console.writeLn(JSON.encode(JSON.decode(JSON.encode(deep(512)))).length);
try {
    JSON.encode(deep(513));
} catch (e) {
    Console.writeLn(e.message);
}
try {
    JSON.encodeWithIndentation(deep(513), 0);
} catch (e) {
    Console.writeLn(e.message);
}
