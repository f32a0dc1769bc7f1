// Shell's files, folders and paths, checked where possible against coreutils, sed and iconv.
// Everything happens in the run's own TMPDIR.
Script.requireExtension("Console");
Script.requireExtension("Shell");

var root = Shell.getenv("TMPDIR");
root = (root == "" ? "/tmp" : root) + "/shell-files";
if (!Shell.mkdir(root) || !Shell.chdir(root)) {
    throw new Error("no folder of our own");
}
function show(x) {
    return x === undefined ? "undefined" : Convert.toStringSource(x);
}
function sh(command) {
    return Shell.system(command);
}

Console.writeLn("-- contents");
Console.writeLn(Shell.filePutContents("bytes", "a\x00b\r\n") + " " + sh("printf 'a\\000b\\r\\n' | cmp -s - bytes") + " " +
                show(Shell.fileGetContents("bytes")) + " " + show(Shell.fileGetContentsUtf8("bytes")));
Shell.filePutContentsUtf8("empty", "");
Console.writeLn(show(Shell.fileGetContents("empty")) + " " + show(Shell.fileGetContents("missing")) + " " +
                show(Shell.fileGetContents(root)) + " " + Shell.filePutContents("no/such/folder", "x"));
Console.writeLn(Shell.filePutContentsUtf16("u16", "ab") + " " + sh("printf 'a\\000b\\000' | cmp -s - u16"));
Console.writeLn(Shell.filePutContentsUtf16("u16", "h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80") + " " +
                sh("printf 'h\\303\\251\\342\\202\\254\\360\\237\\230\\200' | iconv -f UTF-8 -t UTF-16LE | cmp -s - u16"));
Console.writeLn(Shell.filePutContentsUtf32("u32", "h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80") + " " +
                sh("printf 'h\\303\\251\\342\\202\\254\\360\\237\\230\\200' | iconv -f UTF-8 -t UTF-32LE | cmp -s - u32"));
Console.writeLn(Shell.fileGetContentsUtf16("u16").length + " " + Shell.fileGetContentsUtf32("u32").length + " " +
                (Shell.fileGetContentsUtf16("u16") == "h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80") + " " +
                (Shell.fileGetContentsUtf32("u32") == "h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
sh("printf 'abc' > three; printf 'abcdefg' > seven");
Console.writeLn(Shell.fileGetContentsUtf16("three").length + " " + Shell.fileGetContentsUtf32("seven").length + " " +
                Shell.fileGetContentsUtf16("empty").length + " " + show(Shell.fileGetContentsUtf32("missing")));

Console.writeLn("-- paths");
var paths = ["dir/file.txt", "a.b\\c", "dir\\sub/file", "noext", "", "/", "a/b/", ".profile", "x.tar.gz"];
for (var i = 0; i < paths.length; i++) {
    var p = paths[i];
    Console.writeLn(show(p) + ": " + [Shell.getFileName(p), Shell.getFileExtension(p), Shell.getFileBasename(p),
                                        Shell.getFilePath(p), Shell.getFilePathX(p)].join(" | "));
}

Console.writeLn("-- tests and folders");
sh("mkdir folder store && printf x > file && ln -s file filelink && ln -s folder folderlink");
var names = ["file", "folder", "filelink", "folderlink", "missing", "", "folder\\", "."];
for (var i = 0; i < names.length; i++) {
    Console.writeLn(show(names[i]) + ": " + Shell.fileExists(names[i]) + " " + Shell.directoryExists(names[i]));
}
Console.writeLn(Shell.mkdir("a/b") + " " + Shell.mkdirRecursively("a\\b/c") + " " + Shell.directoryExists("a/b/c") + " " +
                Shell.rmdir("a/b") + " " + Shell.rmdir("a/b/c") + " " + Shell.directoryExists("a/b/c"));
Console.writeLn(Shell.mkdirRecursivelyIfNotExists("file") + " " + Shell.mkdirRecursivelyIfNotExists("a") + " " +
                Shell.mkdirRecursivelyIfNotExists("m/n") + " " + Shell.mkdirFilePath("plain") + " " +
                Shell.mkdirFilePath("p/q/r.txt") + " " + Shell.directoryExists("p/q") + " " + Shell.fileExists("p/q/r.txt"));
Console.writeLn(Shell.removeEmptyDir("folder") + " " + Shell.removeEmptyDir("m") + " " + Shell.removeEmptyDir("m/n") + " " +
                Shell.directoryExists("m/n") + " " + Shell.removeEmptyDir("file"));
sh("mkdir pair && touch pair/one pair/two");
Console.writeLn(Shell.removeFileAndDirectoryIfEmpty("pair/one") + " " + Shell.directoryExists("pair") + " " +
                Shell.removeFileAndDirectoryIfEmpty("pair/two") + " " + Shell.directoryExists("pair") + " " +
                Shell.removeFileAndDirectoryIfEmpty("folder"));

Console.writeLn("-- copy, rename, remove, touch");
sh("printf source > old && touch -d '2001-02-03 04:05:06' old && printf target > new");
Console.writeLn(Shell.copy("old", "new") + " " + Shell.fileGetContents("new") + " " + Shell.compareLastWriteTime("old", "new") + " " +
                sh("test $(stat -c %Y.%a old) = $(stat -c %Y.%a new)"));
sh("ln old hard && ln -s old soft");
Console.writeLn(Shell.copy("old", "old") + " " + Shell.copy("old", "hard") + " " + Shell.copy("soft", "old") + " " +
                Shell.copy("old", "store\\copied") + " " + Shell.copy("missing", "x") + " " + Shell.copy("folder", "x") + " " +
                Shell.fileGetContents("old") + " " + Shell.fileGetContents("store/copied"));
Console.writeLn(Shell.copyFile("old", "deep/er/copy") + " " + Shell.fileGetContents("deep/er/copy") + " " + Shell.copyFile("old", "file/x"));
Console.writeLn(Shell.rename("new", "old") + " " + Shell.fileGetContents("new") + " " + Shell.fileGetContents("old") + " " +
                Shell.rename("new", "renamed") + " " + Shell.fileExists("new") + " " + Shell.rename("missing", "other"));
Console.writeLn(Shell.remove("renamed") + " " + Shell.remove("renamed") + " " + Shell.remove("store") + " " +
                Shell.removeFile("store") + " " + Shell.removeFile("soft") + " " + Shell.fileExists("old"));
Console.writeLn(Shell.compareLastWriteTime("missing", "other") + " " + Shell.compareLastWriteTime("missing", "old") + " " +
                Shell.compareLastWriteTime("old", "missing") + " " + Shell.compareLastWriteTime("old", "file") + " " +
                Shell.compareLastWriteTime("file", "old"));
sh("touch -d '2001-02-03 04:05:06' dated");
Console.writeLn(Shell.touch("old") + " " + Shell.fileGetContents("old") + " " + Shell.compareLastWriteTime("old", "dated") + " " +
                sh("test $(stat -c %Y old) -gt 981172000"));
Console.writeLn(Shell.touch("touched") + " " + show(Shell.fileGetContents("touched")) + " " + Shell.touchIfExists("absent") + " " +
                Shell.fileExists("absent") + " " + Shell.touchIfExists("file") + " " + Shell.touch("store") + " " +
                Shell.touchIfExists("store") + " " + Shell.fileExists("store"));

Console.writeLn("-- lists");
sh("mkdir list && cd list && touch b.txt a.txt c.dat && mkdir d.txt sub");
Console.writeLn(Shell.getFileList("list\\*.txt").join(" ") + " | " + Shell.getDirList("list/*").join(" ") + " | " +
                Shell.getFileList("list/*.*").join(" "));
Console.writeLn(Shell.getFileList("list").length + " " + Shell.getFileList("list/a.txt").join() + " " +
                Shell.getDirList("list").join() + " " + Shell.getDirList("list/a.txt").length + " " +
                Shell.getFileList("nowhere/*").length + " " + Shell.getDirList("list/?.txt").length);

Console.writeLn("-- trees");
sh("mkdir -p outside tree/a/b tree/c && printf keep > outside/precious.txt && touch -d '2002-01-01' tree/a/b/deep.txt && " +
   "printf x > tree/a/x.txt && ln -s ../outside tree/a/link && ln -s ../outside/precious.txt tree/c/file.txt");
Console.writeLn(Shell.copyDirRecursively("tree", "copy") + " " + sh("test -L copy/a/link && test -L copy/c/file.txt") + " " +
                Shell.compareLastWriteTime("tree/a/b/deep.txt", "copy/a/b/deep.txt") + " " + sh("diff -r --no-dereference tree copy"));
Console.writeLn(Shell.copyDirRecursively("tree", "tree/inside") + " " + Shell.directoryExists("tree/inside") + " " +
                Shell.copyDirRecursively("", "x") + " " + Shell.copyDirRecursively("tree", ""));
Console.writeLn(Shell.copyFilesToDirectory("tree/a", "flat") + " " + Shell.getFileList("flat/*").join(" "));
Console.writeLn(Shell.removeFileRecursively("copy", "*.txt") + " " + sh("test -z \"$(find copy -name '*.txt')\"") + " " +
                Shell.fileGetContents("outside/precious.txt") + " " + Shell.removeFileRecursively("", "*") + " " +
                Shell.removeFileRecursively("copy", ""));
Console.writeLn(Shell.removeDirContentRecursively("copy") + " " + Shell.getFileList("copy/*").length + " " +
                Shell.directoryExists("copy") + " " + Shell.removeDirContentRecursively(""));
Console.writeLn(Shell.removeDirRecursively("tree/a/link") + " " + Shell.removeDirContentRecursively("tree/a/link") + " " +
                Shell.removeEmptyDirRecursively("tree/a/link") + " " + Shell.removeDirRecursively("") + " " +
                Shell.removeEmptyDirRecursively("") + " " + Shell.removeDirRecursively("tree") + " " + Shell.directoryExists("tree") + " " +
                Shell.fileGetContents("outside/precious.txt"));
sh("mkdir -p dirs/a/b dirs/c mixed/a && touch mixed/a/f");
Console.writeLn(Shell.removeEmptyDirRecursively("dirs") + " " + Shell.directoryExists("dirs") + " " +
                Shell.removeEmptyDirRecursively("mixed") + " " + Shell.fileExists("mixed/a/f"));

Console.writeLn("-- replace");
Shell.filePutContents("in.txt", "banana\r\nabc\nbbb\n" + "xaxbx");
var pairs = [["a", "b"], "skipped", ["b", "c"]];
Console.writeLn(Shell.fileReplaceText("in.txt", "out/out.txt", pairs, 1024) + " " +
                sh("sed 's/a/b/g; s/b/c/g' in.txt | cmp -s - out/out.txt"));
Console.writeLn(Shell.fileReplaceText("in.txt", "same.txt", "not an array", 3) + " " + sh("cmp -s in.txt same.txt"));
var single = [["n"]];
Console.writeLn(Shell.fileReplaceText("in.txt", "single.txt", single, 1024) + " " + single[0].length + " " +
                sh("sed 's/n/undefined/g' in.txt | cmp -s - single.txt"));
Console.writeLn(Shell.fileReplaceText("in.txt", "never1.txt", [["", "x"]], 1024) + " " +
                Shell.fileReplaceText("in.txt", "never2.txt", [["a", "x"]], 0) + " " +
                Shell.fileReplaceText("in.txt", "never3.txt", [["a", "x"]], -1) + " " +
                Shell.fileExists("never1.txt") + Shell.fileExists("never2.txt") + Shell.fileExists("never3.txt") + " " +
                Shell.fileReplaceText("in.txt", "in.txt", [["a", "x"]], 1024) + " " + Shell.fileReplaceText("in.txt", "./in.txt", [["a", "x"]], 1024) + " " +
                Shell.fileReplaceText("missing", "never4.txt", [], 1024) + " " + Shell.fileExists("never4.txt") + " " +
                sh("printf 'banana\\r\\nabc\\nbbb\\nxaxbx' | cmp -s - in.txt"));
sh("ln in.txt hard-in && ln -s in.txt soft-in");
Console.writeLn(Shell.fileReplaceText("in.txt", "hard-in", [["a", "x"]], 1024) + " " +
                Shell.fileReplaceText("soft-in", "in.txt", [["a", "x"]], 1024) + " " + Shell.fileGetContents("in.txt").length);
sh("printf 'caf\\303\\251 \\303\\251t\\303\\251\\n' | iconv -f UTF-8 -t UTF-16LE > in16 && " +
   "printf 'caf\\303\\251 \\303\\251t\\303\\251\\n' | iconv -f UTF-8 -t UTF-32LE > in32");
Console.writeLn(Shell.fileReplaceTextUtf16("in16", "out16", [["\xc3\xa9", "e!"]], 1024) + " " +
                sh("printf 'cafe! e!te!\\n' | iconv -f UTF-8 -t UTF-16LE | cmp -s - out16") + " " +
                Shell.fileReplaceTextUtf32("in32", "out32", [["\xc3\xa9", "E"]], 3) + " " +
                sh("printf 'cafE EtE\\n' | iconv -f UTF-8 -t UTF-32LE | cmp -s - out32"));
Shell.chdir("/");
Console.writeLn(Shell.removeDirRecursively(root) + " " + Shell.directoryExists(root));

Console.writeLn("-- buffers");
if (!Shell.mkdir(root) || !Shell.chdir(root)) {
    throw new Error("no folder of our own");
}
var bytes = Buffer.fromHex("00ff0d0a41");
Console.writeLn(Shell.filePutContentsBuffer("b.bin", bytes) + " " + sh("printf '\\000\\377\\r\\nA' | cmp -s - b.bin") + " " +
                show(Shell.filePutContentsBuffer("c.bin", "text")) + " " + Shell.fileExists("c.bin"));
var back = Shell.fileGetContentsBuffer("b.bin");
Console.writeLn(back.toHex() + " " + back.length + " " + show(Shell.fileGetContentsBuffer("missing")) + " " +
                Shell.fileGetContentsBuffer("empty-file") + Shell.filePutContentsBuffer("empty-file", new Buffer(3)) + " " +
                Shell.fileGetContentsBuffer("empty-file").length);
Shell.chdir("/");
Console.writeLn(Shell.removeDirRecursively(root));
