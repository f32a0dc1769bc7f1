// A file whose top level returns a call's value from inside a try block.
try {
    return thrower("from an included file");
} catch (e) {
    Console.writeLn("caught in the file: " + e.message);
} finally {
    Console.writeLn("finally in the file");
}
