// JSON: the encoders, written over two natives that they keep to themselves: scalar_ writes a
// value that holds no other (undefined for arrays, objects and associative arrays), quote_ the
// text form of a key.

(function() {
	var scalar_ = JSON.scalar_;
	var quote_ = JSON.quote_;
	delete JSON.scalar_;
	delete JSON.quote_;

	// The decoder's bound: deeper text could not be read back.
	var maximumNesting_ = 512;

	// Without a step the text has no white space; with one it is laid out on lines, indented
	// with one tab for each whole k with 0 <= k < step. Parts are joined once per level, so long
	// arrays cost no repeated copying.
	var encode_ = function(x, step, path_, depth_) {
		var text = scalar_(x);
		if (text !== undefined) {
			return text;
		}
		if (depth_ >= maximumNesting_) {
			throw new Error("nesting too deep");
		}
		// A container already on the path from the top is written as null, so a value that
		// contains itself ends.
		for (var i = 0; i < depth_; ++i) {
			if (path_[i] === x) {
				return "null";
			}
		}
		path_[depth_] = x;
		var isArray = Script.isArray(x);
		var lines = Script.isNumber(step);
		var indentation = "";
		for (var t = 0; lines && t < step; ++t) {
			indentation += "\t";
		}
		var before = lines ? indentation + "\t" : "";
		var colon = lines ? ": " : ":";
		var parts = [];
		for (var k in x) {
			var member = self(x[k], lines ? step + 1 : step, path_, depth_ + 1);
			parts[parts.length] = before + (isArray ? member : quote_(k) + colon + member);
		}
		var open = isArray ? "[" : "{";
		var close = isArray ? "]" : "}";
		if (!lines) {
			return open + parts.join(",") + close;
		}
		return open + "\n" + parts.join(",\n") + "\n" + indentation + close;
	};

	JSON.encode = function(x) {
		return encode_(x, undefined, [], 0);
	};

	// A step that is NaN, infinite or carries a sign indents from 0.
	JSON.encodeWithIndentation = function(x, step) {
		step = Convert.toNumber(step);
		if (!Script.isFinite(step) || Script.signBit(step)) {
			step = 0;
		}
		return encode_(x, step, [], 0);
	};
})();
