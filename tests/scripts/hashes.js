// Digests and Base64 from scripts: the test suites of RFC 1321 and the examples of FIPS 180-4,
// the Base64 vectors of RFC 4648, digests as buffers, buffers hashed byte for byte, and the
// texts that Base64 decoding refuses.
Script.include("include/helpers.js");
Script.requireExtension("Base64");
var loaded = Script.getExtensionList();
show("Base64 loads Buffer first", loaded[0].name + " " + loaded[1].name);
Script.requireExtension("MD5");
Script.requireExtension("SHA256");
Script.requireExtension("SHA512");

var md5 = ["", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz",
           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
           "12345678901234567890123456789012345678901234567890123456789012345678901234567890"];
for (var i = 0; i < md5.length; i++) {
    show("MD5 (\"" + md5[i] + "\")", MD5.hash(md5[i]));
}

var sha = ["", "abc", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
           "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"];
for (var i = 0; i < sha.length; i++) {
    show("SHA256 (\"" + sha[i] + "\")", SHA256.hash(sha[i]));
    show("SHA512 (\"" + sha[i] + "\")", SHA512.hash(sha[i]));
}
var million = "aaaaaaaaaa";
for (var i = 0; i < 5; i++) {
    million = million + million + million + million + million + million + million + million + million + million;
}
show("one million a", million.length);
show("MD5", MD5.hash(million));
show("SHA256", SHA256.hash(million));
show("SHA512", SHA512.hash(million));

show("SHA256 of undefined is of 'undefined'", SHA256.hash(undefined) == SHA256.hash("undefined"));
show("MD5 of a number is of its text", MD5.hash(12.5) == MD5.hash("12.5"));

var digests = [[MD5, 16], [SHA256, 32], [SHA512, 64]];
var bytes = Buffer.fromHex("00ff00616263000000");
var partial = Buffer.fromHex("6162630000000000");
partial.setLength(3);
for (var i = 0; i < digests.length; i++) {
    var digest = digests[i][0];
    var b = digest.hashToBuffer("abc");
    show("hashToBuffer " + digests[i][1], b.size + " " + b.length + " " + (b.toHex() == digest.hash("abc")));
    show("  buffer hashed as its bytes", digest.hash(bytes) == digest.hash("\x00\xff\x00abc\x00\x00\x00") &&
         digest.hash(bytes) != digest.hash("\x00\xff\x00abc"));
    show("  only the used bytes", digest.hash(partial) == digest.hash("abc"));
    show("  hashToBuffer of a buffer", digest.hashToBuffer(bytes).toHex() == digest.hash(bytes));
}

var base64 = ["", "f", "fo", "foo", "foob", "fooba", "foobar"];
for (var i = 0; i < base64.length; i++) {
    var text = Base64.encode(base64[i]);
    show("BASE64(\"" + base64[i] + "\")", "\"" + text + "\" back \"" + Base64.decode(text) + "\" " +
         Base64.decodeToBuffer(text).toString() + " " + Base64.decodeToBuffer(text).size);
}
show("encode of a buffer with NUL", Base64.encode(Buffer.fromHex("00ff")));
var decoded = Base64.decode("AP8=");
show("decode keeps NUL", decoded.length + " " + decoded.toHexUppercase());
show("decodeToBuffer", Base64.decodeToBuffer("AP8=").toHex() + " size " + Base64.decodeToBuffer("AP8=").size);
show("decode('')", "[" + Base64.decode("") + "] " + typeof(Base64.decode("")) + " " +
     Base64.decodeToBuffer("").length);
show("all 64 letters", Base64.decodeToBuffer("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").toHex());
var refused = ["YWJ", "YW Jj", "YWJj\n", "YWJjZA=", "Y===", "=YWJ", "YWJj-A==", "YWJj_w==", "YW\x00j", "YWJjZA", "A"];
for (var i = 0; i < refused.length; i++) {
    show("refused " + refused[i].toHexUppercase(), typeof(Base64.decode(refused[i])) + " " +
         typeof(Base64.decodeToBuffer(refused[i])));
}
show("undefined is the text 'undefined'", Base64.encode(undefined) + " " + typeof(Base64.decode(undefined)));
