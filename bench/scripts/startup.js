// Nothing to run: the time to start the engine and read a file.
