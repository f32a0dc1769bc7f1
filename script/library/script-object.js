// Script object: the services that are written in the language itself.

Script.getFunctionFromFile = function(fileName) {
	Script.setFunctionFromFile("Script.__fn", fileName);
	var fn = Script.__fn;
	Script.__fn = undefined;
	return fn;
};

Script.getFunctionFromString = function(sourceCode) {
	Script.setFunctionFromString("Script.__fn", sourceCode);
	var fn = Script.__fn;
	Script.__fn = undefined;
	return fn;
};

Script.with = function(this_, proc_) {
	proc_.call(this_);
};

Script.forEach = function(what_, proc_, this_) {
	for (var key in what_) {
		proc_.call(this_, key, what_[key]);
	}
};
