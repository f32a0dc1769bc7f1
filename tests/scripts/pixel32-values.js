// Pixel32 values: pixels from numbers and texts with the low 8 bits of good numbers, channel
// setters that refuse bad numbers, images from good sizes only, and "invalid parameter" for a
// `this` of the other class.
Script.include("include/helpers.js");
Script.requireExtension("Pixel32");

var P = Pixel32.Pixel;
var I = Pixel32.Image;
var minusZero = 1 / -Infinity;

show("new Pixel()", new P());
show("new Pixel(null)", new P(null));
show("new Pixel(255, 128, 0, 255)", new P(255, 128, 0, 255));
show("new Pixel(\"ff8000ff\")", new P("ff8000ff"));
show("new Pixel(\" 1 2 3 4\")", new P(" 1 2 3 4"));
show("new Pixel(\"12AB\")", new P("12AB"));
show("new Pixel(\"xyz\")", new P("xyz"));
show("new Pixel(256, -1, 1.9, NaN)", new P(256, -1, 1.9, NaN));
show("new Pixel(4294967551, minusZero, Infinity)", new P(4294967551, minusZero, Infinity, 7));
show("new Pixel(true)", new P(true, 2));
show("text of text form", new P(String(new P(1, 2, 3, 4))));

var p = new P(1, 2, 3, 4);
show("setR(300) gives the pixel", p.setR(300) === p);
show("red after setR(300)", p.getR());
show("setR(-5) gives the pixel", p.setR(-5) === p);
p.setR(NaN);
p.setR(minusZero);
p.setR();
show("red after refused numbers", p.getR());
p.setG(7.9);
p.setB(511);
p.setA(0);
show("channels", p.getR() + " " + p.getG() + " " + p.getB() + " " + p.getA());
show("text", p);
show("truth and number", (p ? "true" : "false") + " " + Number(p));

show("getR on an image", failure(function () { P.prototype.getR.call(new I(1, 1)); }));
show("setR on a number", failure(function () { P.prototype.setR.call(5, 1); }));
show("getWidth on a pixel", failure(function () { I.prototype.getWidth.call(new P()); }));
show("pngSave on undefined", failure(function () { I.prototype.pngSave.call(undefined, "x.png"); }));

show("new Image(0, 5)", new I(0, 5));
show("Image(0, 5) without new", I(0, 5));
show("new Image(-1, 5)", new I(-1, 5));
show("new Image(5, minusZero)", new I(5, minusZero));
show("new Image(5, \"tall\")", new I(5, "tall"));
show("new Image(5)", new I(5));
show("new Image(1000000000, 1000000000)", new I(1000000000, 1000000000));
show("new Image(32768, 32768)", new I(32768, 32768));
show("new Image(2147483648, 1)", new I(2147483648, 1));
var wrapped = new I(4294967298, 1);
show("new Image(4294967298, 1)", wrapped.getWidth() + "x" + wrapped.getHeight());
var image = new I(2.9, 3.2);
show("new Image(2.9, 3.2)", image + " " + image.getWidth() + "x" + image.getHeight() + " " + image.getPixel(1, 2));
show("new Image(\"3\", \"2\")", new I("3", "2").getWidth());
