// Pixel32 image natives: pixel access with the bad-number rule first, shared images from scaleUp
// and scaleDown but not resize, rectangles that take negative starts while copies refuse them,
// the weighted average, and PNG files; sign-wrapped and huge numbers never reach outside.
Script.include("include/helpers.js");
Script.requireExtension("Pixel32");

var P = Pixel32.Pixel;
var I = Pixel32.Image;
var a = new P(1, 2, 3, 255);
var b = new P(4, 5, 6, 255);
var c = new P(7, 8, 9, 255);
var red = new P(255, 0, 0, 255);
var huge = 1000000000 * 1000000000 * 1000000000 * 1000000000 * 1000000000;

function row(image, y) {
    var text = "";
    for (var x = 0; x < image.getWidth(); x++) {
        text += (x ? " " : "") + image.getPixel(x, y);
    }
    return text;
}

var image = new I(3, 2);
image.setPixel(0, 0, a);
image.setPixel(1, 0, b);
image.setPixel(2, 0, c);
show("row 0", row(image, 0));
show("getPixel(-1, 0)", image.getPixel(-1, 0));
show("getPixelX(-1, 0)", image.getPixelX(-1, 0));
show("getPixelX(1000, 0)", image.getPixelX(1000, 0));
show("getPixelX(2147483648, 0)", image.getPixelX(2147483648, 0));
show("getPixel(4294967297, 0)", image.getPixel(4294967297, 0));
show("getPixel(NaN, 0)", image.getPixel(NaN, 0));
show("setPixel(0, 1, \"FF0000FF\")", image.setPixel(0, 1, "FF0000FF"));
image.setPixel(3, 1, red);
image.setPixel(2147483648, 1, red);
image.setPixel(1, -1, red);
show("row 1 after refused setPixel", row(image, 1));
image.setPixel(4294967296, 1, red);
show("setPixel(4294967296, 1) wraps to column 0", row(image, 1));

var same = image.scaleUp(3, 2);
same.setPixel(1, 1, c);
show("scaleUp at the own size shares", image.getPixel(1, 1));
var down = image.scaleDown(3, 2);
down.setPixel(2, 1, b);
show("scaleDown at the own size shares", image.getPixel(2, 1));
var copy = image.resize(3, 2);
copy.setPixel(0, 0, red);
show("resize at the own size copies", image.getPixel(0, 0) + " " + copy.getPixel(0, 0));

show("wrap(1, 0) of row 0", row(image.wrap(1, 0), 0));
show("wrap(image, 1) reads its first two arguments", image.wrap(image, 1));
show("wrapBox(1, 1) size", image.wrapBox(1, 1).getWidth() + "x" + image.wrapBox(1, 1).getHeight());
show("cut(1, 0, 5, 1)", row(image.cut(1, 0, 5, 1), 0));
show("cut(3, 0, 1, 1)", image.cut(3, 0, 1, 1));
show("cut(-1, 0, 1, 1)", image.cut(-1, 0, 1, 1));
show("scaleDownX2OnX of 3x2", image.scaleDownX2OnX().getWidth());
show("scaleDownX2 of 3x2", row(image.scaleDownX2(), 0));
show("scaleDownX2OnY of 3x1", new I(3, 1).scaleDownX2OnY());
show("scaleUpBilinear(2, 2)", image.scaleUpBilinear(2, 2));
show("scaleUpNearestNeighbor(5, 2)", row(image.scaleUpNearestNeighbor(5, 2), 0));
show("scaleUpBicubic(4, NaN)", image.scaleUpBicubic(4, NaN));
show("scaleUp(10000000000, 10000000000)", image.scaleUp(10000000000, 10000000000));
show("resize(2147483647, 2)", image.resize(2147483647, 2));
show("resize(4294967296, 2)", image.resize(4294967296, 2));
show("resize(6, 1)", image.resize(6, 1).getWidth() + "x" + image.resize(6, 1).getHeight());

var canvas = new I(4, 4);
canvas.drawRectangle(-2, -2, 5, 5, red);
show("drawRectangle(-2, -2, 5, 5) row 0", row(canvas, 0));
show("drawRectangle(-2, -2, 5, 5) row 1", row(canvas, 1));
canvas.drawFilledRectangle(1, 1, 2, 2, new P(0, 0, 255, 128));
show("drawFilledRectangle half blue row 1", row(canvas, 1));
canvas.drawFilledRectangle(NaN, 0, 4, 4, a);
canvas.drawRectangle(0, 0, Infinity, 4, a);
canvas.drawRectangle(0, 0, 4, 4, "FF");
canvas.drawFilledRectangle(-2147483648, -huge, 2147483647, huge, a);
show("refused drawings leave row 3", row(canvas, 3));
canvas.copy(image, -1, 0, 0, 0, 2, 2);
canvas.copy("image", 0, 0, 0, 0, 2, 2);
canvas.copy(image, 0, 0, 0, 0, 2);
show("refused copies leave row 3", row(canvas, 3));
canvas.copy(image, 2, 3, 0, 0, 5, 5);
show("copy(image, 2, 3, 0, 0, 5, 5) row 3", row(canvas, 3));
canvas.copy(canvas, 1, 0, 0, 0, 3, 1);
show("copy within the image", row(canvas, 0));
canvas.clear(new P(10, 20, 30, 255));
canvas.blend(image, 0, 0, 0, 0, 1, 1);
canvas.blend(5, 1, 0, 0, 0, 1, 1);
show("blend an opaque pixel", row(canvas, 0));
canvas.clear("0000");
show("clear with a text changes nothing", canvas.getPixel(3, 3));

var grey = new I(2, 1);
grey.clear(new P(100, 50, 0, 255));
var dark = new I(2, 1);
dark.clear(new P(0, 0, 0, 255));
show("average(dark, 1, 1, 2) gives this", grey.average(dark, 1, 1, 2) === grey);
show("after the average", row(grey, 0));
show("average(5, 1, 1, 2)", grey.average(5, 1, 1, 2));
show("average(dark, 1, 1, 0)", grey.average(dark, 1, 1, 0));
show("average(dark, -1, 1, 2)", grey.average(dark, -1, 1, 2));
show("average(dark, 1, 1)", grey.average(dark, 1, 1));
show("unchanged by refused averages", row(grey, 0));
var ramp = new I(3, 1);
ramp.setPixel(0, 0, new P(10, 0, 0, 128));
ramp.setPixel(1, 0, new P(15, 0, 0, 128));
ramp.setPixel(2, 0, new P(20, 0, 0, 128));
ramp.colorRescale();
show("colorRescale", row(ramp, 0));

var suite = Pixel32.pngLoad("../fixtures/pngsuite/basn3p08-trns.png");
show("pngLoad of a palette file with tRNS", suite.getWidth() + "x" + suite.getHeight() + " " + suite.getPixel(0, 0) + " " + suite.getPixel(31, 31));
show("pngLoad of a missing file", Pixel32.pngLoad("missing.png"));
show("pngLoad of a script", Pixel32.pngLoad("pixel32-images.js"));
show("pngSave into a missing folder", image.pngSave("no-such-folder/image.png"));
show("Pixel32.pngLoad with any this", Pixel32.pngLoad.call(5, "missing.png"));
