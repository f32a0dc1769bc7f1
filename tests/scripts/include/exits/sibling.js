// Beside outer.js: found when the file included last is no longer on the stack.
show("sibling", "beside outer.js");
