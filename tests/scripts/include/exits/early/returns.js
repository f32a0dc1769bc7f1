// Returns before its end.
if (true) {
    return "before the end";
}
show("never", "runs");
