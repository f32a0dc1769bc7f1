// Function.prototype.bind: a function that calls this one with a fixed this and leading arguments.

Function.prototype.bind = function(this_) {
	if (this instanceof Function) {
		var fn_ = this;
		var bound_ = [];
		for (var i = 1; i < arguments.length; ++i) {
			bound_[bound_.length] = arguments[i];
		}
		return function() {
			return fn_.apply(this_, bound_.concat(arguments));
		};
	}
	return undefined;
};
