// An included file left by a top-level return, a throw or a tail call, as its argument says.
if (arguments[0] == "return") {
    return "returned";
}
if (arguments[0] == "throw") {
    throw new Error("thrown");
}
return twice(arguments[0]);
