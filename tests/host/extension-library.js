// An extension library loaded into the test host, whose runtime libraries are linked in: an
// error the library throws reaches the script's handler, and the library keeps working after it.
Script.requireExtension("Console");
Script.requireExtension("Application");
Script.requireExtension(Application.getCmdS(1) + "/sample");
for (var round = 0; round < 2; round++) {
    try {
        Sample.refuse();
        Console.writeLn("not thrown");
    } catch (e) {
        Console.writeLn("caught " + e);
    }
}
Console.writeLn(Sample.twice(21));
