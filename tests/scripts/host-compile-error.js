// A file that does not compile ends the host with the compile error's text.
var x = ;
