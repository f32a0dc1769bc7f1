// Console output through a pipe: texts end at a NUL byte, lines end in "\n", values print in
// their text form, and without a key waiting the key natives neither block nor invent one.
Script.requireExtension("Console");
Console.write("a\x00b");
Console.write("|");
Console.writeLn();
Console.writeLn("");
Console.writeLn("100%d %s%n");
Console.writeLn(12345678901);
Console.writeLn(0.1 + 0.2);
Console.writeLn(1000000 * 1000000 * 1000000 * 1000);
Console.writeLn(1 / 0);
Console.writeLn(-1 / 0);
Console.writeLn(0 / 0);
Console.writeLn([1, 2, 3]);
Console.writeLn(null);
Console.writeLn(true);
Console.writeLn(Console.keyHit());
Console.writeLn("[" + Console.getKey() + "]");
