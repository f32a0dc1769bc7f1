// Break and continue: a jump with no loop or switch to act on is a script error (never a
// silent end of the program); one in a function called from inside a loop still ends that
// loop; continue in do ... while goes to the condition.
Script.include("include/helpers.js");
var p = Console.writeLn;

function loose() {
    break;
}
function looseContinue() {
    continue;
}
// Called one by one: inside a loop, these jumps would act on that loop.
function check(name, f) {
    show(name, failure(f));
}
check("top level break", function () { Script.execute("break;"); });
check("top level continue", function () { Script.execute("continue;"); });
check("function called from no loop", loose);
check("continue in a function", looseContinue);
check("included file", function () { Script.include("include/loose-break.js"); });
check("continue in a switch", function () { switch (1) { case 1: continue; } });
check("break in try with finally", function () { try { break; } finally { p("  finally ran"); } });
try {
    break;
} catch (e) {
    p("break in a top-level try: " + e.message);
}

// The dynamic reach stays: the loop around the call is the one that ends or goes on.
var n = 0;
while (true) {
    n++;
    loose();
    n = 100;
}
p("break through a call: " + n);
var s = "";
for (var j = 0; j < 4; j++) {
    if (j % 2 == 1) {
        looseContinue();
    }
    s += j;
}
p("continue through a call: " + s);
for (var k = 0; k < 3; k++) {
    Script.execute("break;");
}
p("executed break in a loop: " + k);
var m = 0;
while (m < 5) {
    m++;
    Script.include("include/loose-break.js");
    m = 100;
}
p("included break in a loop: " + m);

// continue in do ... while tests the condition first, as in while.
var c = 0;
do {
    c++;
    continue;
} while (c < 5);
p("do continue: " + c);
var order = "";
var d = 0;
do {
    d++;
    if (d == 2) {
        continue;
    }
    order += d;
} while (d < 4);
p("do continue skips: " + order);
var e = 0;
do {
    e++;
    if (e == 3) {
        break;
    }
    continue;
} while (true);
p("do break: " + e);
var f = 0;
var g = 0;
do {
    f++;
    for (var h = 0; h < 3; h++) {
        if (h == 1) {
            continue;
        }
        g++;
    }
    if (f < 3) {
        continue;
    }
} while (f < 3);
p("nested continue: " + f + " " + g);
