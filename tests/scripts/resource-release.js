// A file that only a linked structure reaches is closed by the very statement that cuts the
// structure off: what was written is in the file at once. The chain is longer than the short
// search for a keeper and too small to start a batch of releases, so only the file's hold on
// batched releases closes it at that moment.
Script.requireExtension("Console");
Script.requireExtension("File");
Script.requireExtension("Shell");

var name = Shell.getenv("TMPDIR") + "/release.txt";

function chainTo(value) {
    var head = {next: null};
    var last = head;
    for (var i = 0; i < 20; i++) {
        var node = {next: null, previous: last};
        last.next = node;
        last = node;
    }
    last.value = value;
    return head;
}

var file = new File();
file.openWrite(name);
file.write("written before the drop");
var head = chainTo(file);
file = null;
Console.writeLn("before: [" + Shell.fileGetContents(name) + "]");
head = null;
Console.writeLn("after: [" + Shell.fileGetContents(name) + "]");


// A method's function, closure link and `this`, and a closure's captured variables, called
// often before any file was open: a file put there afterwards is still closed by the very
// statement that drops its last holder.
function Holder() {
    this.file = null;
    this.calls = 0;
}
Holder.prototype.touch = function () {
    this.calls++;
};
function makeKeeper() {
    var kept = null;
    return function (value) {
        if (value != null) {
            kept = value;
        }
    };
}
function openNamed(suffix, text) {
    var opened = new File();
    opened.openWrite(name + suffix);
    opened.write(text);
    return opened;
}

var holder = new Holder();
var keeper = makeKeeper();
for (var i = 0; i < 10; i++) {
    holder.touch();
    keeper(null);
}
holder.file = openNamed(".method", "held by this");
keeper(openNamed(".closure", "held by a closure"));
for (var i = 0; i < 10; i++) {
    holder.touch();
    keeper(null);
}
holder = null;
Console.writeLn("method: [" + Shell.fileGetContents(name + ".method") + "]");
keeper = null;
Console.writeLn("closure: [" + Shell.fileGetContents(name + ".closure") + "]");
