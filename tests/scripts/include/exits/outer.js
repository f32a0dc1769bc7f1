// Includes files from early/ that leave early, each followed by a relative include of
// sibling.js; early/ holds a sibling.js of its own that must never be found.
function countdown() {
    var n = 3;
    while (n > 0) {
        yield n;
        n--;
    }
}

show("returns early", Script.include("early/returns.js"));
Script.include("sibling.js");

try {
    Script.include("early/throws.js");
} catch (e) {
    show("caught", e.message);
}
Script.include("sibling.js");

show("ends in a call", Script.include("early/calls.js"));
Script.include("sibling.js");
show("ends in a call of the suspended generator", Script.include("early/calls.js"));
Script.include("sibling.js");
show("generator goes on", countdown());

show("ends in an include", Script.include("early/delegates.js"));
Script.include("sibling.js");
