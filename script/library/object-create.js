// Object.prototype.create: a new empty object that inherits from the given prototype.

Object.prototype.create = function(prototype_) {
	var constructor_ = function() {};
	constructor_.prototype = prototype_;
	return new constructor_();
};
