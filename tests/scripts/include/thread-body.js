// A function body for Thread.startFromFile: this and arguments are the copies sent along.
return this.x * arguments[0];
