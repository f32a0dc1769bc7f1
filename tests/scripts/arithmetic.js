// Numbers end to end: operators, precedence, integer operators on 64-bit values, and the text
// form of results.
Script.requireExtension("Console");
var p = Console.writeLn;
p(1 + 2 * 3);
p((1 + 2) * 3);
p(7 / 2);
p(7 % 3);
p(-7 % 3);
p(2 - 5);
p(1 / 3);
p(100000000000);
p(99999999999);
p(0.5 + 0.25);
p(5 & 3);
p(5 | 3);
p(5 ^ 3);
p(~5);
p(1 << 40);
p(-16 >> 2);
p(-1 >>> 60);
p(3 > 2 && 2 > 1);
p(1 == "1");
p(1 === "1");
p("3" * "4");
p("3" + 4);
p(3 + 4 + "5");
var i = 0;
var sum = 0;
for (i = 1; i <= 100; i++) {
    sum += i;
}
p(sum);
var n = 10;
n -= 3;
n *= 4;
n /= 8;
p(n);
