// Found through the include path.
Console.writeLn("include/from-include-path.js");
