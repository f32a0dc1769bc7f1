// HTTP/1.1 requests over plain TCP: JSON exchanges, downloads and form posts.
// One connection per request, which the server is asked to close after its reply. The request
// functions are shared with HTTPS: each reads its scheme, port, connection maker and buffer
// through `this`, so they run as members of HTTP or HTTPS.

Script.requireExtension("File");
Script.requireExtension("Socket");
Script.requireExtension("URL");

HTTP.buffer = new Buffer(128 * 1024);
HTTP.scheme = "HTTP";
HTTP.defaultPort = ":80";
HTTP.connect = function(address) {
	var socket = new Socket();
	if (socket.openClient(address)) {
		return socket;
	}
	return null;
};

HTTP.decodeHeaderLine = function(headerLine) {
	var x = headerLine.indexOf(":");
	if (x > 0) {
		return [headerLine.substring(0, x), headerLine.substring(x + 1).trim()];
	}
	return false;
};

// "&&" and "||" evaluate both of their operands here, so every test that guards another is a
// statement of its own.

// A text that would end a line of the request early: CR, LF or NUL.
HTTP.isLineText = function(text) {
	for (var i = 0; i < text.length; ++i) {
		var unit = text.getElement(i);
		if (unit == 13 || unit == 10 || unit == 0) {
			return false;
		}
	}
	return true;
};

// Caller header fields joined by "\r\n": each must be a whole "name:" field, and none may be
// empty, which would end the header section before the request's own fields.
HTTP.isHeaderText = function(headers) {
	var fields = headers.split("\r\n");
	if (Script.isNil(fields)) {
		fields = [headers];
	}
	for (var i = 0; i < fields.length; ++i) {
		if (!.isLineText(fields[i]) || fields[i].indexOf(":") <= 0) {
			return false;
		}
	}
	return true;
};

// The connection and the first header lines of a request, or null when the URL is not for
// this scheme, names no host, holds text that would split the request, or cannot be reached.
HTTP.open = function(url, headers, mode, defaultMode) {
	if (URL.getSchemeName(url).toUpperCaseAscii() != .scheme) {
		return null;
	}
	var host = URL.getHostNameAndPort(url);
	if (Script.isNil(host) || host == "") {
		return null;
	}
	var address = host;
	if (host.indexOf(":") < 0) {
		address = host + .defaultPort;
	}
	mode = Script.isNil(mode) ? defaultMode : "" + mode;
	var path = URL.getPathAndFileName(url);
	var query = URL.getQuery(url);
	if (Script.isNil(query)) {
		query = "";
	}
	if (!.isLineText(mode) || !.isLineText(host) || !.isLineText(path) || !.isLineText(query)) {
		return null;
	}
	mode = mode.toUpperCaseAscii();
	if (!Script.isNil(headers)) {
		if (!.isHeaderText("" + headers)) {
			return null;
		}
	}
	var connection = .connect(address);
	if (Script.isNil(connection)) {
		return null;
	}
	var target = path;
	if (query != "") {
		target = path + "?" + query;
	}
	return {connection: connection, head: mode + " " + target + " HTTP/1.1\r\nHost: " + host + "\r\n"};
};

// Sends the whole request; false when the connection took less than all of it.
HTTP.send = function(connection, head, body) {
	if (connection.write(head) != head.length) {
		return false;
	}
	if (Script.isNil(body)) {
		return true;
	}
	return connection.write(body) == body.length;
};

// The reply's header fields up to the empty line: {length, chunked}, or null when the
// connection ended first. Without a Content-Length the body runs to the end of the connection.
HTTP.readHeaders = function(connection) {
	var reply = {length: Infinity, chunked: false};
	for (;;) {
		var line = connection.readLn(1024);
		if (Script.isUndefined(line)) {
			return null;
		}
		if (line == "" || line == "\r\n") {
			return reply;
		}
		var field = .decodeHeaderLine(line);
		if (field !== false) {
			if (field[0] == "Content-Length") {
				reply.length = Convert.toNumber(field[1]);
			} else if (field[0].toLowerCaseAscii() == "transfer-encoding") {
				reply.chunked = field[1].toLowerCaseAscii().indexOf("chunked") >= 0;
			}
		}
	}
};

// Passes up to `length` bytes of the connection to `sink` through the buffer; false when the
// connection ended first or the sink failed. An infinite length reads to the end.
HTTP.readBody = function(connection, length, sink) {
	while (length != 0) {
		var n = connection.readToBuffer(.buffer, length);
		if (n == 0) {
			return length == Infinity;
		}
		if (!sink(.buffer)) {
			return false;
		}
		length = length - n;
	}
	return true;
};

// The size of a chunk from its line ("1a;name=value\r\n"), or -1 for a line that names none.
HTTP.chunkSize = function(line) {
	var end = line.indexOf(";");
	var digits = (end < 0 ? line : line.substring(0, end)).trim();
	if (digits.length == 0 || digits.length > 12) {
		return -1;
	}
	var size = 0;
	for (var i = 0; i < digits.length; ++i) {
		var unit = digits.getElement(i);
		var value = -1;
		if (unit >= 48 && unit <= 57) {
			value = unit - 48;
		} else if (unit >= 65 && unit <= 70) {
			value = unit - 55;
		} else if (unit >= 97 && unit <= 102) {
			value = unit - 87;
		}
		if (value < 0) {
			return -1;
		}
		size = size * 16 + value;
	}
	return size;
};

HTTP.readChunks = function(connection, sink) {
	for (;;) {
		var line = connection.readLn(1024);
		if (Script.isUndefined(line)) {
			return false;
		}
		var size = .chunkSize(line);
		if (size < 0) {
			return false;
		}
		if (size == 0) {
			// Trailer fields, if any, up to the empty line.
			do {
				line = connection.readLn(1024);
			} while (!Script.isUndefined(line) && line != "\r\n" && line != "\n");
			return true;
		}
		if (!.readBody(connection, size, sink)) {
			return false;
		}
		line = connection.readLn(2);
		if (line != "\r\n" && line != "\n") {
			return false;
		}
	}
};

// The whole reply body through `sink`; false when the reply was cut short or malformed.
HTTP.readReply = function(connection, sink, prepare) {
	var reply = .readHeaders(connection);
	if (reply === null) {
		return false;
	}
	if (!prepare()) {
		return false;
	}
	if (reply.chunked) {
		return .readChunks(connection, sink);
	}
	return .readBody(connection, reply.length, sink);
};

// The reply body as text, or null.
HTTP.exchange = function(request, body) {
	var connection = request.connection;
	var text = "";
	var complete = false;
	if (.send(connection, request.head, body)) {
		complete = .readReply(connection, function(buffer) { text = text + Convert.toString(buffer); return true; },
			function() { return true; });
	}
	connection.close();
	return complete ? text : null;
};

HTTP.jsonRequest = function(url, data, headers, mode) {
	var json = JSON.encode(data);
	var request = .open(url, headers, mode, "POST");
	if (request === null) {
		return null;
	}
	if (!Script.isNil(headers)) {
		request.head = request.head + headers + "\r\n";
	}
	request.head = request.head + "Connection: close\r\nContent-Type: application/json\r\nContent-Length: " +
		json.length + "\r\n\r\n";
	var text = .exchange(request, json);
	if (text === null) {
		return null;
	}
	return JSON.decode(text);
};

HTTP.postRequest = function(url, data, headers, mode) {
	var boundary = "---------------------------974767299852498929531610575";
	var request = .open(url, headers, mode, "POST");
	if (request === null) {
		return null;
	}
	data = "" + data;
	if (!Script.isNil(headers)) {
		request.head = request.head + headers + "\r\n";
	}
	request.head = request.head + "Connection: close\r\nContent-Type: multipart/form-data; boundary=" + boundary +
		"\r\nContent-Length: " + data.length + "\r\nContent-Disposition: form-data; name=\"request\"\r\n" +
		boundary + "\r\n\r\n";
	return .exchange(request, data + boundary);
};

// The body goes to a temporary beside the file, which takes the file's place only once the
// whole body has come: a download cut short leaves the file as it was.
(function() {
	var openDownload_ = HTTP.openDownload_;
	var writeDownload_ = HTTP.writeDownload_;
	var commitDownload_ = HTTP.commitDownload_;
	delete HTTP.openDownload_;
	delete HTTP.writeDownload_;
	delete HTTP.commitDownload_;

	HTTP.download = function(url, fileName, headers, mode, content) {
		if (Script.isNil(fileName)) {
			fileName = Shell.getFileName(URL.getPathAndFileName(url));
		}
		var request = .open(url, headers, mode, "GET");
		if (request === null) {
			return false;
		}
		request.head = request.head + "Connection: close\r\n";
		if (!Script.isNil(headers)) {
			request.head = request.head + headers + "\r\n";
		}
		request.head = request.head + "\r\n";
		var connection = request.connection;
		var file = undefined;
		var complete = false;
		if (.send(connection, request.head, Script.isNil(content) ? null : "" + content)) {
			complete = .readReply(connection,
				function(buffer) { return writeDownload_(file, buffer); },
				function() { file = openDownload_(fileName); return !Script.isUndefined(file); });
		}
		connection.close();
		if (complete) {
			complete = commitDownload_(file);
		}
		return complete;
	};
})();

HTTP.downloadFile = function(url, fileName, headers, mode, content) {
	return .download(url, fileName, headers, mode, content);
};
