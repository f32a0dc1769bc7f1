// Included with an argument array: reports what it was given and returns a value.
Console.writeLn("arguments.js: " + arguments.length + " " + arguments[0] + " " + arguments[1] + " " +
                Script.getIncludedFile());
includedGlobal = "set by arguments.js";
return arguments[0] * 2;
