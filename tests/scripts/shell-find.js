// Walks of a folder: patterns, the sorted order, value loops, the explicit calls, an empty and
// a missing folder.
Script.requireExtension("Console");
Script.requireExtension("Shell");

var root = Shell.getenv("TMPDIR");
root = (root == "" ? "/tmp" : root) + "/shell-find";
if (!Shell.mkdir(root) || !Shell.mkdir(root + "/sub")) {
    throw new Error("no folder of our own");
}
Shell.mkdir(root + "/empty");
var names = ["b.txt", "a.txt", "B.TXT", ".hidden", "c.dat", "ab.txt", "[x].txt"];
for (var i = 0; i < names.length; i++) Shell.filePutContents(root + "/" + names[i], names[i]);
Shell.system("chmod a-w '" + root + "/c.dat' && ln -s sub '" + root + "/link'");

function walk(pattern) {
    var seen = [];
    for (var name of new ShellFind(pattern)) seen.push(name);
    return seen.join(" ");
}
var patterns = ["/*", "/*.*", "/*.txt", "/?.txt", "/a*", "/[x].txt", "\\*.dat", "/nothing*", "/empty/*", "/missing/*", "/sub"];
for (var i = 0; i < patterns.length; i++) Console.writeLn(patterns[i] + ": " + walk(root + patterns[i]));
Console.writeLn("ls: " + Shell.system("cd '" + root + "' && test \"$(LC_ALL=C ls -a | tr '\\n' ' ')\" = \". .. .hidden B.TXT [x].txt a.txt ab.txt b.txt c.dat empty link sub \""));

var f = new ShellFind(root + "/*");
var kinds = [];
do {
    kinds.push(f.name() + ":" + (f.isDirectory() ? "d" : "") + (f.isFile() ? "f" : "") + (f.isReadOnly() ? "r" : ""));
} while (f.next());
Console.writeLn(kinds.join(" "));
Console.writeLn(f.isValid() + " " + f.next() + " " + f.next() + " " + f.name());

var g = new ShellFind();
Console.writeLn("[" + g.name() + "] " + g.isValid() + " " + g.next() + " " + ShellFind.isShellFind(g) + " " + ShellFind.isShellFind("g"));
Console.writeLn((g.find(root + "/*.txt") === g) + " " + g.next() + " " + g.name() + " " + g.find(root + "/none") + " " + g.isValid());
Console.writeLn(new ShellFind(null).isValid() + " " + new ShellFind(undefined).isValid() + " " + new ShellFind(root + "/a.txt").name());

var h = new ShellFind(root + "/*"), visited = [];
for (var name of h) {
    visited.push(name);
    if (visited.length == 3) h.close();
}
Console.writeLn(visited.join(" ") + " " + h.isValid());
for (var name of h) Console.writeLn("never");

try {
    ShellFind.prototype.name.call({});
} catch (e) {
    Console.writeLn(e.message);
}
Console.writeLn(Shell.removeDirRecursively(root) + " " + Shell.system("chmod u+w '" + root + "/c.dat'") + " " + Shell.removeDirRecursively(root));
