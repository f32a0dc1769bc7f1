// Error: the constructor of script errors; natives and the machine make theirs with its prototype.

function Error(message) {
	this.message = message;
}

Error.prototype.toString = function() {
	return "Error: " + this.message;
};
