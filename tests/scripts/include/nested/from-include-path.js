// Not reached while an include-path directory holds a from-include-path.js.
Console.writeLn("include/nested/from-include-path.js");
