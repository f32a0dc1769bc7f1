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

// Quicksort on the first element, into a new array. Elements are appended one by one, so an
// element that is itself an array stays whole.
Array.prototype.sort = function(fnCompare) {
	if (Script.isNil(fnCompare)) {
		fnCompare = Script.compare;
	}
	var length = this.length;
	if (length == 0) {
		return [];
	}
	var pivot = this[0];
	var left = [];
	var right = [];
	for (var i = 1; i < length; ++i) {
		var element = this[i];
		if (fnCompare(element, pivot) <= 0) {
			left[left.length] = element;
		} else {
			right[right.length] = element;
		}
	}
	var result = self.call(left, fnCompare);
	result[result.length] = pivot;
	var sortedRight = self.call(right, fnCompare);
	for (var k = 0; k < sortedRight.length; ++k) {
		result[result.length] = sortedRight[k];
	}
	return result;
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
