// A recursive-descent JSON parser written in the language: the script builds 1,500 record texts
// (one JSON text per line, as a log would hold them; short texts keep engines whose character
// access is linear in the position out of quadratic cost), parses them into objects and arrays,
// and sums over the result, several times.
if (typeof(print) == "undefined") { Script.requireExtension("Console"); print = Console.writeLn; }
// One character at a position: the second argument of substring is a length in some engines and
// an end in others, so it is given as position * endForm + 1.
var endForm = "ab".substring(1, 1) == "b" ? 0 : 1;
var digits = {"0": 0, "1": 1, "2": 2, "3": 3, "4": 4, "5": 5, "6": 6, "7": 7, "8": 8, "9": 9};
var blanks = {" ": true, "\n": true, "\t": true, "\r": true};
// Type names differ in case between engines, so values are compared with the names they give.
var numberType = typeof(0);
var textType = typeof("");
function Parser(text) {
    this.text = text;
    this.position = 0;
    this.length = text.length;
}
Parser.prototype.peek = function () {
    return this.text.substring(this.position, this.position * endForm + 1);
};
Parser.prototype.skipBlanks = function () {
    while (this.position < this.length) {
        if (blanks[this.peek()] != true) {
            return;
        }
        this.position++;
    }
};
Parser.prototype.expect = function (c) {
    if (this.peek() != c) {
        throw new Error("expected " + c + " at " + this.position);
    }
    this.position++;
};
Parser.prototype.value = function () {
    this.skipBlanks();
    var c = this.peek();
    if (c == "{") {
        return this.object();
    }
    if (c == "[") {
        return this.array();
    }
    if (c == "\"") {
        return this.string();
    }
    if (c == "t") {
        this.word("true");
        return true;
    }
    if (c == "f") {
        this.word("false");
        return false;
    }
    if (c == "n") {
        this.word("null");
        return null;
    }
    return this.number();
};
Parser.prototype.word = function (w) {
    for (var i = 0; i < w.length; i++) {
        this.expect(w.substring(i, i * endForm + 1));
    }
};
Parser.prototype.number = function () {
    var negative = false;
    if (this.peek() == "-") {
        negative = true;
        this.position++;
    }
    var n = 0;
    var count = 0;
    while (this.position < this.length) {
        var d = digits[this.peek()];
        if (d == undefined) {
            break;
        }
        n = n * 10 + d;
        count++;
        this.position++;
    }
    if (count == 0) {
        throw new Error("bad number at " + this.position);
    }
    if (negative) {
        return -n;
    }
    return n;
};
Parser.prototype.string = function () {
    this.expect("\"");
    var start = this.position;
    var end = this.text.indexOf("\"", start);
    if (end < 0) {
        throw new Error("unterminated text at " + start);
    }
    this.position = end + 1;
    return this.text.substring(start, end + (endForm - 1) * start);
};
Parser.prototype.array = function () {
    this.expect("[");
    var result = [];
    this.skipBlanks();
    if (this.peek() == "]") {
        this.position++;
        return result;
    }
    while (true) {
        result.push(this.value());
        this.skipBlanks();
        if (this.peek() == "]") {
            this.position++;
            return result;
        }
        this.expect(",");
    }
};
Parser.prototype.object = function () {
    this.expect("{");
    var result = {};
    this.skipBlanks();
    if (this.peek() == "}") {
        this.position++;
        return result;
    }
    while (true) {
        this.skipBlanks();
        var key = this.string();
        this.skipBlanks();
        this.expect(":");
        result[key] = this.value();
        this.skipBlanks();
        if (this.peek() == "}") {
            this.position++;
            return result;
        }
        this.expect(",");
    }
};
function makeTexts(count) {
    var texts = [];
    for (var i = 0; i < count; i++) {
        var parts = [];
        parts.push("{\"id\": " + i + ", \"name\": \"item" + i + "\", \"price\": " + (i * 37 % 1000 - 200));
        parts.push(", \"tags\": [\"t" + i % 7 + "\", \"u" + i % 3 + "\"], \"flag\": " + (i % 2 == 0));
        parts.push(", \"none\": null, \"nested\": {\"x\": " + i % 11 + ", \"y\": [1, 2, " + i % 5 + "]}");
        parts.push(",\n \"parts\": [{\"a\": " + i % 13 + ", \"b\": [true, false]}, {\"a\": -" + i % 17 + ", \"b\": []}]}");
        texts.push(parts.join(""));
    }
    return texts;
}
// Sums numbers and text lengths, and counts the true, false and null values.
function Totals() {
    this.sum = 0;
    this.texts = 0;
    this.trues = 0;
    this.falses = 0;
    this.nulls = 0;
}
Totals.prototype.add = function (v) {
    if (v === null) {
        this.nulls++;
    } else if (v === true) {
        this.trues++;
    } else if (v === false) {
        this.falses++;
    } else if (typeof(v) == numberType) {
        this.sum = (this.sum + v) % 1000003;
    } else if (typeof(v) == textType) {
        this.texts += v.length;
    } else if (v instanceof Array) {
        for (var i = 0; i < v.length; i++) {
            this.add(v[i]);
        }
    } else {
        for (var key in v) {
            this.texts += key.length;
            this.add(v[key]);
        }
    }
};
var texts = makeTexts(1500);
var length = 0;
for (var i = 0; i < texts.length; i++) {
    length += texts[i].length;
}
var results = [];
for (var round = 0; round < 2; round++) {
    var records = [];
    for (var i = 0; i < texts.length; i++) {
        records.push(new Parser(texts[i]).value());
    }
    var totals = new Totals();
    totals.add(records);
    records = null;
    results.push(totals.sum + "," + totals.texts + "," + totals.trues + "," + totals.falses + "," + totals.nulls);
}
print(length + " " + results.join(" "));
