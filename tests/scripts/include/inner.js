// Found beside outer.js.
Console.writeLn("inner.js runs as " + Script.getIncludedFile());
