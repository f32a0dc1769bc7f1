// Counts the lines of the file named by NUVRA_BENCH_PATH with File.readLn.
Script.requireExtension("Console");
Script.requireExtension("Shell");
Script.requireExtension("File");
var file = new File();
file.openReadOnly(Shell.getenv("NUVRA_BENCH_PATH"));
var count = 0;
while (file.readLn(65536) !== undefined) count++;
Console.writeLn(count);
