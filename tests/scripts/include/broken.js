// Does not compile.
var x = (1;
