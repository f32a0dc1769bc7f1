// The File class: open modes, reads and writes of text and lines, seeks, the owner operations,
// and what a closed object does. Files live in the run's own TMPDIR.
Script.requireExtension("Console");
Script.requireExtension("Shell");
Script.requireExtension("File");

var folder = Shell.getenv("TMPDIR");
folder = (folder == "" ? "/tmp" : folder) + "/file-test/";
if (!Shell.mkdir(folder)) {
    throw new Error("no folder of our own");
}
function show(x) {
    return x === undefined ? "undefined" : Convert.toStringSource(x);
}
function make(name, text) {
    Shell.filePutContents(folder + name, text);
    return folder + name;
}
function opened(name) {
    var f = new File();
    f.openReadOnly(folder + name);
    return f;
}
function thrown(action) {
    try {
        action();
        return "nothing thrown";
    } catch (e) {
        return e.message;
    }
}

Console.writeLn("-- class");
var f = new File();
Console.writeLn(f + " " + File.isFile(f) + " " + File.isFile("File") + " " + File.isFile(new ShellFind()));
Console.writeLn(thrown(function () { File.prototype.read.call(new ShellFind(), 1); }));
Console.writeLn(thrown(function () { f.becomeOwner("name"); }));
Console.writeLn(thrown(function () { f.linkOwner(); }));

Console.writeLn("-- open modes");
var name = make("modes", "hello world");
Console.writeLn(f.openReadAndWrite(folder + "missing") + " " + f.openReadOnly(folder + "missing") + " " +
                f.openReadOnly(folder) + " " + Shell.fileExists(folder + "missing"));
Console.writeLn(f.openReadAndWrite(name) + " " + f.seekFromBegin(6) + " " + f.write("WORLD"));
f.close();
Console.writeLn(show(Shell.fileGetContents(name)));
Console.writeLn(f.openAppend(name) + " " + f.seekFromBegin(0) + " " + f.write("!"));
f.close();
Console.writeLn(Shell.system("printf 'hello WORLD!' | cmp -s - '" + name + "'"));
Console.writeLn(f.openWrite(name) + " " + show(f.read(1)));
f.close();
Console.writeLn(Shell.fileGetContents(name).length);
Console.writeLn(f.openReadOnly(name) + " " + f.write("x") + " " + f.openStdOut() + " " + f.openStdErr() + " " + f.openStdIn());
f.close();

Console.writeLn("-- read and write");
var bytes = "";
for (var i = 0; i < 300; i++) bytes += "0123456789";
name = make("bytes", bytes);
f = opened("bytes");
Console.writeLn(show(f.read(0)) + " " + show(f.read(-1)) + " " + show(f.read(NaN)) + " " + show(f.read(Infinity)));
Console.writeLn(f.read(5000).length + " " + show(f.read(1024)) + " " + show(f.read(0)));
f.close();
var w = new File();
w.openWrite(folder + "nul");
Console.writeLn(w.write("a\x00b") + " " + w.writeLn("ab") + " " + w.writeLn() + " " + w.write(12.5));
w.close();
Console.writeLn(show(Shell.fileGetContents(folder + "nul")));
Console.writeLn(show(opened("nul").read(3)));
Console.writeLn(Shell.system("printf 'a\\000bab\\r\\nundefined\\r\\n12.5' | cmp -s - '" + folder + "nul'"));

Console.writeLn("-- readLn");
var lines = [
    ["ab\r\ncd", 1024],
    ["abc\n", 2],
    ["a\rb\n", 1024],
    ["ab\r", 1024],
    ["ab\rXY", 3],
    ["a\r\n", 2],
    ["\n\nx", 1024],
    ["", 1024],
];
for (var i = 0; i < lines.length; i++) {
    make("lines", lines[i][0]);
    var r = opened("lines"), out = [];
    for (var n = 0; n < 5; n++) {
        var line = r.readLn(lines[i][1]);
        out.push(show(line));
        if (line === undefined) break;
    }
    Console.writeLn(show(lines[i][0]) + " limit " + lines[i][1] + ": " + out.join(" "));
}
r = opened("lines");
Console.writeLn(show(r.readLn(0)) + " " + show(r.readLn(-1)) + " " + show(r.readLn()));

Console.writeLn("-- seeks");
make("hundred", bytes.substring(0, 100));
var s = opened("hundred");
Console.writeLn(s.seekFromEnd(0) + " " + s.seekTell());
Console.writeLn(s.seekFromEnd(10) + " " + s.seekTell() + " " + show(s.read(3)));
Console.writeLn(show(s.seekFromEnd(-1)) + " " + show(s.seekFromBegin(-5)) + " " + show(s.seekFromBegin(NaN)) + " " + show(s.seek(Infinity)) + " " + s.seekTell());
s.seekFromBegin(0);
s.read(5);
Console.writeLn(s.seek(-2) + " " + s.seekTell() + " " + s.seek(-10) + " " + s.seekTell());
Console.writeLn(s.seekFromBegin(3000000000) + " " + s.seekTell() + " " + s.seekFromEnd(200) + " " + s.seekTell());
s.close();
Console.writeLn(s.seekFromBegin(0) + " " + s.seek(0) + " " + s.seekFromEnd(0) + " " + s.seekTell());
var big = new File();
big.openWrite(folder + "sparse");
Console.writeLn(big.seekFromBegin(4294967296 + 7) + " " + big.write("z") + " " + big.seekTell());
big.close();
Console.writeLn(Shell.system("test $(stat -c %s '" + folder + "sparse') = 4294967304"));
Shell.remove(folder + "sparse");

Console.writeLn("-- closed");
var c = new File();
Console.writeLn(show(c.read(1)) + " " + show(c.read(0)) + " " + show(c.readLn(1)) + " " + show(c.readLn(0)) + " " +
                c.write("x") + " " + c.writeLn("x") + " " + show(c.flush()) + " " + show(c.close()));

Console.writeLn("-- owners");
make("owned", "abcdef");
var a = new File(), b = opened("owned");
a.linkOwner(b);
Console.writeLn(a.read(2) + b.read(2) + a.read(1));
a.close();
Console.writeLn(show(b.read(1)) + " " + show(a.read(1)));
var c2 = opened("owned");
a = new File();
b = new File();
b.linkOwner(c2);
a.transferOwner(b);
Console.writeLn(show(b.read(1)) + " " + a.read(1) + c2.read(1));
c2.close();
Console.writeLn(show(a.read(1)));
b = opened("owned");
a.becomeOwner(b);
Console.writeLn(show(b.read(1)) + " " + a.read(3));
b.linkOwner(a);
b.unLinkOwner("ignored");
Console.writeLn(b.read(3) + " " + show(a.read(1)));
b.close();

Console.writeLn("-- release");
var descriptors = Shell.getFileList("/proc/self/fd/*").length;
w = new File();
w.openWrite(folder + "released");
w.write("kept");
w = undefined;
Console.writeLn(show(Shell.fileGetContents(folder + "released")));
for (var i = 0; i < 50; i++) {
    var x = opened("owned"), y = new File();
    y.linkOwner(x);
    if (i % 2) x.close();
}
x = undefined;
y = undefined;
Console.writeLn(Shell.getFileList("/proc/self/fd/*").length - descriptors);
Shell.removeDirRecursively(folder);

Console.writeLn("-- buffers");
folder = Shell.getenv("TMPDIR");
folder = (folder == "" ? "/tmp" : folder) + "/file-buffers/";
Shell.mkdir(folder);
make("buffered", "0123456789");
var buffer = new Buffer(4);
r = opened("buffered");
Console.writeLn(r.readToBuffer(buffer, 3) + " " + buffer.toHex() + " " + r.readToBuffer(buffer, Infinity) + " " + buffer.toHex() + " " +
                r.readToBuffer(buffer) + " " + buffer.length + " " + r.readToBuffer(buffer, 2) + " " + buffer.toHex());
Console.writeLn(r.readToBuffer(buffer, -1) + " " + buffer.length + " " + r.readToBuffer(buffer, NaN) + " " + r.readToBuffer(buffer, 10) + " " +
                buffer.toString() + " " + r.readToBuffer(buffer, 10) + " " + buffer.length + " " + buffer.size);
Console.writeLn(thrown(function () { r.readToBuffer("text", 1); }) + " " + thrown(function () { r.writeFromBuffer(); }));
r.close();
buffer.setLength(2);
Console.writeLn(new File().readToBuffer(buffer, 1) + " " + buffer.length + " " + new File().writeFromBuffer(Buffer.fromHex("00ff")));
w = new File();
w.openWrite(folder + "out");
Console.writeLn(w.writeFromBuffer(Buffer.fromHex("00ff0d0a")) + " " + w.writeFromBuffer(new Buffer(8)) + " " + w.write("z"));
w.close();
Console.writeLn(Shell.system("printf '\\000\\377\\r\\nz' | cmp -s - '" + folder + "out'"));
Shell.removeDirRecursively(folder);
