// Ends by returning a call of a generator made by outer.js. Optimised, that is a tail call that
// takes over this file's frame, or leaves it to resume the suspended generator; either way the
// generator's yield leaves this file.
return countdown();
