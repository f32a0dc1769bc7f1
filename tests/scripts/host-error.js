// An uncaught error ends the host with exit 1 and the executive's last error on standard
// error, after everything printed before it.
Script.requireExtension("Console");
Console.writeLn("before");
throw new Error("boom");
Console.writeLn("after");
