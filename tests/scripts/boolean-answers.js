// Answers of comparisons kept as values: each keeps its own truth however many are made after it,
// and stepping or changing one never reaches another.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }

var answers = [];
for (var i = 0; i < 4; i++) {
    answers.push(i < 2, i == 3, i >= 2);
}
print(answers.join(" "));

var a = 1 < 2;
var b = a;
var c = 2 < 1;
b++;
c += 5;
print(a + " " + b + " " + c + " " + (a === true) + " " + typeof(a));

var kept = {yes: 3 > 2, no: 3 < 2};
kept.yes = kept.yes == false;
print(kept.yes + " " + kept.no + " " + (5 > 4) + " " + (5 < 4));

switch (2) {
case 1: print("one"); break;
case 2: print("two " + (1 == 1)); break;
}
