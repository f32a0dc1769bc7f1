// Array.prototype: the array methods written in the language itself.

Array.prototype.push = function() {
	for (var i = 0; i < arguments.length; ++i) {
		this[this.length] = arguments[i];
	}
};

// Array arguments are spread into the result; anything else is one element.
Array.prototype.concat = function() {
	var result = [];
	var length = this.length;
	for (var i = 0; i < length; ++i) {
		result[i] = this[i];
	}
	for (var a = 0; a < arguments.length; ++a) {
		var item = arguments[a];
		if (Script.isArray(item)) {
			for (var key in item) {
				result[result.length] = item[key];
			}
		} else {
			result[result.length] = item;
		}
	}
	return result;
};

// Bottom-up merge sort into a new array: O(n log n) on every input, with no recursion. Elements
// that compare equal end in the reverse of their order here, because a later element goes first
// whenever fnCompare(later, earlier) <= 0. Elements are copied one by one, so an element that is
// itself an array stays whole.
Array.prototype.sort = function(fnCompare) {
	if (Script.isNil(fnCompare)) {
		fnCompare = Script.compare;
	}
	var length = this.length;
	var from = [];
	for (var i = 0; i < length; ++i) {
		from[i] = this[i];
	}
	var to = [];
	for (var width = 1; width < length; width = width * 2) {
		for (var start = 0; start < length; start = start + 2 * width) {
			var middle = start + width;
			if (middle > length) {
				middle = length;
			}
			var end = middle + width;
			if (end > length) {
				end = length;
			}
			var left = start;
			var right = middle;
			var k = start;
			while (left < middle && right < end) {
				if (fnCompare(from[right], from[left]) <= 0) {
					to[k++] = from[right++];
				} else {
					to[k++] = from[left++];
				}
			}
			while (left < middle) {
				to[k++] = from[left++];
			}
			while (right < end) {
				to[k++] = from[right++];
			}
		}
		var swap = from;
		from = to;
		to = swap;
	}
	return from;
};

Array.prototype.reverseSort = function(fnCompare) {
	if (Script.isNil(fnCompare)) {
		fnCompare = Script.reverseCompare;
	}
	return this.sort(fnCompare);
};

Array.prototype.pop = function() {
	var length = this.length;
	if (length > 0) {
		var last = this[length - 1];
		delete this[length - 1];
		return last;
	}
	return undefined;
};

Array.prototype.shift = function() {
	var length = this.length;
	if (length > 0) {
		var first = this[0];
		for (var k = 1; k < length; ++k) {
			this[k - 1] = this[k];
		}
		delete this[length - 1];
		return first;
	}
	return undefined;
};
