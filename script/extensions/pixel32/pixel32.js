// Pixel32: tileable noise images made from layers of random noise at several frequencies.

Script.requireExtension("Random");

// An lx x ly image from this one whose edges continue periodically; k is not used.
Pixel32.Image.prototype.wrapBox1Resize = function(lx, ly, fz, k) {
	var a = this.wrapBox(1, 1);
	var b = a.resize(lx + 2 * fz, ly + 2 * fz);
	return b.cut(fz, fz, lx + fz, ly + fz).resize(lx, ly);
};

(function() {
// Each row [frequency, weight1, weight2] of freqAndSum makes one layer; a row whose frequency
// leaves less than one pixel is skipped and leaves a hole. The weights of row k apply to the
// layer made from row m - k - 1.
var noiseLayers = function(lx, ly, freqAndSum, rnd, fill) {
	var m = freqAndSum.length;
	var layers = [];
	for (var k = 0; k < m; ++k) {
		var f = freqAndSum[k][0];
		var nlx = lx / f;
		var nly = ly / f;
		if (nlx < 1 || nly < 1) {
			continue;
		}
		var layer = new Pixel32.Image(nlx, nly);
		fill(layer, rnd);
		layer.colorRescale();
		layers[m - k - 1] = layer.wrapBox1Resize(lx, ly, f, k);
	}
	var result = layers[0];
	for (var k = 1; k < m; ++k) {
		result.average(layers[k], freqAndSum[k][1], freqAndSum[k][2], freqAndSum[k][1] + freqAndSum[k][2]);
	}
	return result;
};

Pixel32.perlinNoiseWrapBox = function(lx, ly, freqAndSum, rnd) {
	return noiseLayers(lx, ly, freqAndSum, rnd, function(layer, rnd) {
		layer.noise(rnd);
	});
};

Pixel32.perlinNoise2BitWrapBox = function(lx, ly, freqAndSum, rnd) {
	return noiseLayers(lx, ly, freqAndSum, rnd, function(layer, rnd) {
		layer.noise2Bit(rnd);
	});
};
})();
