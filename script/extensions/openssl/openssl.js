// OpenSSL: TLS connection objects over the connection natives; the HTTPS request functions
// (http/https.js) are compiled after them.

Script.requireExtension("Socket");
Script.requireExtension("File");
Script.requireExtension("URL");

// A connection with a context of its own; undefined when the connection or its handshake failed.
OpenSSL.sslConnect = function(server) {
	var Connection = function() {
		var ctx = OpenSSL.ctxNew();
		var bio = Script.isNil(ctx) ? undefined : OpenSSL.bioConnect(ctx, server);
		this.isValid = function() {
			return !Script.isNil(bio);
		};
		this.close = function() {
			return OpenSSL.bioClose(bio);
		};
		this.read = function(size) {
			return OpenSSL.bioRead(bio, size);
		};
		this.readLn = function(size) {
			return OpenSSL.bioReadLn(bio, size);
		};
		this.write = function(str) {
			return OpenSSL.bioWrite(bio, str);
		};
		this.writeLn = function(str) {
			return OpenSSL.bioWriteLn(bio, str);
		};
		this.readToBuffer = function(buffer, size) {
			return OpenSSL.bioReadToBuffer(bio, buffer, size);
		};
		this.writeFromBuffer = function(buffer) {
			return OpenSSL.bioWriteFromBuffer(bio, buffer);
		};
	};
	var connection = new Connection();
	if (connection.isValid()) {
		return connection;
	}
	return undefined;
};
