// Convert: Booleans, numbers and texts of every kind of value, quoted source text, fixed-point
// numbers of any size, and Array join.
Script.include("include/helpers.js");

show("toBoolean", Convert.toBoolean("") + " " + Convert.toBoolean("0") + " " + Convert.toBoolean(0) + " " +
                      Convert.toBoolean(null) + " " + Convert.toBoolean(undefined) + " " + Convert.toBoolean({}) + " " +
                      Convert.toBoolean(NaN) + " " + Convert.toBoolean(2));
show("toNumber", Convert.toNumber("12.5") + " " + Convert.toNumber(" 7x") + " " + Convert.toNumber("x") + " " +
                     Convert.toNumber(true) + " " + Convert.toNumber(null) + " " + Convert.toNumber(undefined));
show("toString", Convert.toString(1.5) + " " + Convert.toString(null) + " " + Convert.toString(undefined) + " " +
                     Convert.toString([1, [2, 3]]) + " " + Convert.toString(true));
show("toString type", typeof(Convert.toString(5)));
show("toUtf8 is toString", Convert.toUtf8([1, 2]) === Convert.toString([1, 2]));
show("toStringSource", Convert.toStringSource("a\"b"));
show("toStringSource of a number", Convert.toStringSource(5));
show("toStringSource of null", Convert.toStringSource(null));
show("toStringSource escapes", Convert.toStringSource("\t\\\x7f'\xc3\xa9"));
show("toStringSource reads back", Script.execute("return " + Convert.toStringSource("q\"\n\x01\\") + ";") ===
                                      "q\"\n\x01\\");

show("numberFormat", Convert.numberFormat(3.14159, 2));
show("numberFormat rounds", Convert.numberFormat(2.675, 2) + " " + Convert.numberFormat(0.5, 0) + " " +
                                Convert.numberFormat(1.5, 0));
show("numberFormat negative precision", Convert.numberFormat(1, -3));
show("numberFormat NaN precision", Convert.numberFormat(1, NaN));
show("numberFormat fraction precision", Convert.numberFormat(1.23456, 2.9));
show("numberFormat negative", Convert.numberFormat(-0.5, 1));
show("numberFormat large", Convert.numberFormat(100000000000000000000, 0));
show("numberFormat text", Convert.numberFormat("2.5", 3));
show("numberFormat special", Convert.numberFormat(0 / 0, 2) + " " + Convert.numberFormat(1 / 0, 1) + " " +
                                 Convert.numberFormat(-1 / 0, 0));
var huge = 1;
for (var i = 0; i < 30; i++) {
    huge = huge * 10000000000;
}
show("numberFormat of 1e300 is not cut", Convert.numberFormat(huge, 2).length);
show("numberFormat many decimals", Convert.numberFormat(1, 200).length);

show("join", [1, 2, 3].join("-"));
show("join empty", "[" + [].join(",") + "]");
show("join without a separator", [1, 2].join());
show("join skips empty slots of a literal", [1, , 3].join("|"));
var gaps = [];
gaps[2] = "c";
show("join holes", gaps.join("/"));
show("join nested", [1, [2, 3], "x"].join(" "));
show("join on a text", Array.prototype.join.call("abc", ","));
show("join separator number", [1, 2].join(0));
