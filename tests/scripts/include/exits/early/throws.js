// Throws out of its top level, through a function of its own.
function fail() {
    throw new Error("thrown from throws.js");
}
fail();
show("never", "runs");
