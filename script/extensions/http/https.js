// HTTPS: the HTTP request functions over TLS connections that verify the server
// (OpenSSL.sslConnect), with a buffer of their own. Compiled after the OpenSSL natives and
// OpenSSL.sslConnect are defined.

Script.requireExtension("HTTP");

if (Script.isNil(HTTPS)) {
	HTTPS = {};
}
HTTPS.buffer = new Buffer(128 * 1024);
HTTPS.scheme = "HTTPS";
HTTPS.defaultPort = ":443";
HTTPS.connect = function(address) {
	return OpenSSL.sslConnect(address);
};

HTTPS.decodeHeaderLine = HTTP.decodeHeaderLine;
HTTPS.isLineText = HTTP.isLineText;
HTTPS.isHeaderText = HTTP.isHeaderText;
HTTPS.open = HTTP.open;
HTTPS.send = HTTP.send;
HTTPS.readHeaders = HTTP.readHeaders;
HTTPS.readBody = HTTP.readBody;
HTTPS.chunkSize = HTTP.chunkSize;
HTTPS.readChunks = HTTP.readChunks;
HTTPS.readReply = HTTP.readReply;
HTTPS.exchange = HTTP.exchange;
HTTPS.download = HTTP.download;
HTTPS.jsonRequest = HTTP.jsonRequest;

// `extra` is not used: the argument keeps the place it has always had.
HTTPS.downloadFile = function(url, fileName, headers, mode, extra, content) {
	return .download(url, fileName, headers, mode, content);
};
