// Thread: making and starting a thread in one call; null when the start fails.

Thread.newThread = function(function_, this_, arguments_) {
	var thread_ = new Thread();
	if (thread_.start(function_, this_, arguments_)) {
		return thread_;
	}
	return null;
};

Thread.newThreadFromFile = function(function_, this_, arguments_) {
	var thread_ = new Thread();
	if (thread_.startFromFile(function_, this_, arguments_)) {
		return thread_;
	}
	return null;
};

Thread.newThreadFromString = function(function_, this_, arguments_) {
	var thread_ = new Thread();
	if (thread_.startFromString(function_, this_, arguments_)) {
		return thread_;
	}
	return null;
};
