// Counts the entries of the folder named by NUVRA_BENCH_PATH with a ShellFind loop, without
// "." and "..".
Script.requireExtension("Console");
Script.requireExtension("Shell");
var count = 0;
for (var name of new ShellFind(Shell.getenv("NUVRA_BENCH_PATH") + "/*")) {
    if (name != "." && name != "..") count++;
}
Console.writeLn(count);
