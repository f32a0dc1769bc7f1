// Includes inner.js, which lies only beside this file.
Script.include("inner.js");
Console.writeLn("outer.js after inner.js: " + Script.getIncludedFile());
