// CSV: one line of comma-separated values to an Array of Strings and back.
Script.requireExtension("Console");
Script.requireExtension("CSV");

function show(fields) {
    var text = fields.length + ":";
    for (var i = 0; i < fields.length; ++i) {
        text += " [" + Convert.toStringSource(fields[i]) + "]";
    }
    Console.writeLn(text);
}

var lines = [
    "a,b", "", ",", "\x22a,b\x22,c", "\x22a\x22\x22b\x22", "p\x22q,r\x22s,t", "\x22abc", "a\x22", " a , b ", "a\r\n",
    "1,,\x22\x22,\x22\x22\x22\x22",
    // The examples of RFC 4180, section 2.
    "aaa,bbb,ccc", "\x22aaa\x22,\x22bbb\x22,\x22ccc\x22", "\x22aaa\x22,\x22b\r\nbb\x22,\x22ccc\x22",
    "\x22aaa\x22,\x22b\x22\x22bb\x22,\x22ccc\x22", "field_name,field_name,field_name"
];
for (var i = 0; i < lines.length; ++i) {
    show(CSV.decode(lines[i]));
}
show(CSV.decode(12.5));

var rows = [
    ["a", "b c", "d,e", "f\x22g"], [], [1, null, undefined], ["line\nfeed", "tab\there", ""], ["aaa", "b\x22bb", "ccc"]
];
for (var r = 0; r < rows.length; ++r) {
    Console.writeLn(Convert.toStringSource(CSV.encode(rows[r])));
}
try {
    CSV.encode("p");
} catch (e) {
    Console.writeLn(e.message);
}
