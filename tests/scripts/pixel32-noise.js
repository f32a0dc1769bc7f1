// Pixel32 noise: one Mersenne Twister output a pixel in row order from a Random value, whose
// last value is then the last draw; the layered noise functions of the embedded source, with a
// skipped row leaving a hole.
Script.include("include/helpers.js");
Script.requireExtension("Pixel32");

function row(image, y) {
    var text = "";
    for (var x = 0; x < image.getWidth(); x++) {
        text += (x ? " " : "") + image.getPixel(x, y);
    }
    return text;
}

function same(first, second) {
    if (first.getWidth() != second.getWidth() || first.getHeight() != second.getHeight()) {
        return false;
    }
    for (var y = 0; y < first.getHeight(); y++) {
        if (row(first, y) != row(second, y)) {
            return false;
        }
    }
    return true;
}

// The published MT19937 outputs for seed 5489 begin 3499211612, 581869302, 3890346734,
// 3586334585, 545404204, 4161255391; their low bytes are the grey levels.
var random = new Random();
random.seed(5489);
var image = new Pixel32.Image(3, 2);
image.noise(random);
show("noise row 0", row(image, 0));
show("noise row 1", row(image, 1));
show("last draw", random.toInteger());
image.noise2Bit(random);
show("noise2Bit row 0", row(image, 0));
show("noise2Bit row 1", row(image, 1));
show("last draw", random.toInteger());
image.noise(5);
image.noise2Bit(new Pixel32.Pixel());
show("noise without a Random changes nothing", row(image, 0));

random.seed(7);
var layered = Pixel32.perlinNoiseWrapBox(64, 64, [[8, 1, 1], [4, 1, 1], [2, 1, 1]], random);
show("perlinNoiseWrapBox size", layered.getWidth() + "x" + layered.getHeight());
random.seed(7);
var twoBit = Pixel32.perlinNoise2BitWrapBox(64, 32, [[8, 1, 1], [4, 1, 1]], random);
show("perlinNoise2BitWrapBox size", twoBit.getWidth() + "x" + twoBit.getHeight());

// Row 0 leaves less than a pixel and is skipped: the result is the layer of row 1 alone.
random.seed(9);
var skipped = Pixel32.perlinNoiseWrapBox(64, 64, [[128, 1, 1], [2, 1, 1]], random);
random.seed(9);
var layer = new Pixel32.Image(32, 32);
layer.noise(random);
layer.colorRescale();
show("a skipped row leaves the other layer", same(skipped, layer.wrapBox1Resize(64, 64, 2, 1)));
show("a hole as layer 0", failure(function () {
    Pixel32.perlinNoiseWrapBox(64, 64, [[2, 1, 1], [128, 1, 1]], random);
}));
