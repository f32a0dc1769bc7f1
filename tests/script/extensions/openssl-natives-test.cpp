/*
 * Tests the OpenSSL natives by evaluating script expressions in a fresh executive and comparing
 * the printed results. withNatives starts the executive on a script thread, registers the
 * extensions, requires the natives and publishes the key files as globals, then runs the test's
 * body and ends the executive. The digest, RSA, record and password tests work on Buffers, Strings
 * and files alone. The connection tests also start openssl s_server processes with freshly made
 * certificates and point SSL_CERT_FILE at their authority before a script connects.
 */
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/built-in-extensions.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/extensions/openssl/openssl.hpp"
#include "script/library/embedded-source.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "tests/script/extensions/peer-programs.hpp"
#include "tests/script/library/library-fixture.hpp"

#include <cstdlib>

namespace OpenSslNativesTest {
namespace {

using namespace LibraryTest;
using Nuvra::Script::Extension::Buffer::VariableBuffer;
using PeerPrograms::fixture;
using PeerPrograms::shell;
using PeerPrograms::TlsServer;

// The extension's set-up and natives without its embedded source, which needs the Socket, File
// and URL extensions.
void nativesEntry(ExecutiveX_* executive, ExecutiveExtension* record) {
    using namespace Nuvra::Script::Extension;
    // Runs when a script requires "OpenSSLNatives". Buffer and Crypt are required and the OpenSSL
    // object is created before the natives are bound, so that what the binding may attach to is
    // already there.
    nameExtension(record, "OpenSSLNatives");
    executive->compileStringX("Script.requireExtension(\"Buffer\");");
    executive->compileStringX("Script.requireExtension(\"Crypt\");");
    executive->compileStringX("var OpenSSL={};");
    // Digest lengths in bytes: 256 / 8 = 32 here and 512 / 8 = 64 below.
    executive->compileStringX("OpenSSL.sha256Length=32;");
    executive->compileStringX("OpenSSL.sha512Length=64;");
    OpenSSL::bindAllNatives(executive);
}

// Searches the list of built-in extensions by name. The std::string makes the comparison one of
// characters, not of pointers.
bool isBuiltIn(const char* name) {
    for (const auto& extension : Nuvra::Script::Extension::builtInExtensions()) {
        if (std::string(extension.name) == name) {
            return true;
        }
    }
    return false;
}

// Defines nothing, so requiring an extension registered with it succeeds without adding anything
// to the script.
void emptyEntry(ExecutiveX_*, ExecutiveExtension*) {}

// The extensions that the embedded source requires stand in as empty ones until they are built.
void registerExtensions(ExecutiveX_* executive) {
    Nuvra::Script::Extension::registerBuiltInExtensions(executive);
    executive->registerInternalExtension(nativesEntry, String("OpenSSLNatives"));
    for (const char* name : {"Socket", "File", "URL"}) {
        // Keeps an empty entry from being registered under a name that the built-in list already
        // covers. Once Socket is in that list, for example, the real extension is used and the
        // loop passes it by.
        if (!isBuiltIn(name)) {
            executive->registerInternalExtension(emptyEntry, String(name));
        }
    }
}

// Publishes the bytes as a script Buffer. The length is passed along, so zero bytes inside the
// data do not end it; it must fit in 32 bits.
void setBufferGlobal(const char* name, const std::string& bytes) {
    setGlobal(name,
              VariableBuffer::newVariableFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

// Publishes the text as a script String, again with an explicit 32-bit length.
void setStringGlobal(const char* name, const std::string& text) {
    setGlobal(name,
              VariableString::newVariable(String(text.data(), static_cast<std::uint32_t>(text.size()))));
}

// Globals pem2048, pub2048 and protectedPem (Buffers) and privateText and publicText (Strings).
template <typename Body> void withNatives(Body&& body) {
    Testing::inScriptThread([&] {
        // Initialisation calls registerExtensions, so the names are known before the first
        // require. A failure here or in the require is recorded with the executive's error text
        // and the body is skipped.
        if (!initExecutive(0, nullptr, registerExtensions)) {
            ADD_FAILURE() << "initialisation failed: " << str(getExecutive().errorText);
        } else if (!executeString("Script.requireExtension(\"OpenSSLNatives\");")) {
            ADD_FAILURE() << "require failed: " << str(getExecutive().errorText);
        } else {
            // The same key files are published in two forms because the natives differ in what
            // they take: OpenSSL.rsaPublicKey refuses a String, while the Crypt natives accept
            // either form.
            const std::string privatePem = TemporaryFolder::read(fixture("crypt/rsa-2048.pem"));
            const std::string publicPem = TemporaryFolder::read(fixture("crypt/rsa-2048.pub.pem"));
            setBufferGlobal("pem2048", privatePem);
            setBufferGlobal("pub2048", publicPem);
            setBufferGlobal("protectedPem", TemporaryFolder::read(fixture("crypt/rsa-2048-protected.pem")));
            setStringGlobal("privateText", privatePem);
            setStringGlobal("publicText", publicPem);
            // Assigned without var so that later evaluations find it as a global. It makes a
            // Buffer that holds exactly the text's characters, whereas new Buffer(n) alone only
            // reserves room.
            run("filled = function(text) { var b = new Buffer(text.length); b.set(0, text, 0, text.length); "
                "return b; };");
            body();
        }
        // Reached on all three branches. A failed ASSERT in the body returns from the body only,
        // so it does not skip this.
        endExecutive();
    });
}

// Digests of FIPS 180-4's "abc" example, ranges checked in 64 bits, the output grown as needed.
TEST(OpenSslNatives, DigestsOfRanges) {
    withNatives([] {
        // The arguments are source, offset, length and output. Offset 1 and length 3 of 'xabc'
        // hash 'abc', and the 16-byte output grows to 64. An empty range, or 1 + 3 beyond 3 bytes,
        // gives false and leaves 'keep' untouched. For 4294967295 + 2 a 32-bit sum would wrap to 1
        // and pass the check; in 64 bits it is refused. One Buffer may be both source and output,
        // and a String as source throws.
        const Evaluation digests[] = {
            {"OpenSSL.sha256Length + ',' + OpenSSL.sha512Length", "32,64"},
            {"(function(){ var h = new Buffer(32); return OpenSSL.sha256(filled('abc'), 0, 3, h) + ' ' + "
             "h.length + "
             "' ' + h.toHex(); })()",
             "true 32 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
            {"(function(){ var h = new Buffer(16); return OpenSSL.sha512(filled('xabc'), 1, 3, h) + ' ' + "
             "h.size + "
             "' ' + h.toHex(); })()",
             "true 64 "
             "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebb"
             "d"
             "454d4423643ce80e2a9ac94fa54ca49f"},
            {"(function(){ var h = filled('keep'); return OpenSSL.sha256(filled('abc'), 0, 0, h) + ' ' + "
             "h.toString(); })()",
             "false keep"},
            {"(function(){ var h = filled('keep'); return OpenSSL.sha256(filled('abc'), 1, 3, h) + ' ' + "
             "h.toString(); })()",
             "false keep"},
            {"OpenSSL.sha256(filled('abc'), 4294967295, 2, new Buffer(32))", "false"},
            {"(function(){ var b = filled('abc'); OpenSSL.sha256(b, 0, 3, b); return b.toHex().substring(0, "
             "8); })()",
             "ba7816bf"},
            {"(function(){ try { OpenSSL.sha256('abc', 0, 3, new Buffer(32)); } catch (e) { return "
             "e.message; } })()",
             "invalid parameter"},
        };
        expectEvaluations(digests);
    });
}

// Raw RSA: the block size, the padding's limit, round trips both ways, failures that empty the
// output, and keys read only in their own form.
TEST(OpenSslNatives, RsaOperations) {
    withNatives([] {
        // Both handles stay global, and the expressions below share them.
        run("var pub = OpenSSL.rsaPublicKey(pub2048); var key = OpenSSL.rsaPrivateKey(pem2048);");
        // A 2048-bit key has blocks of 256 bytes, and the padding takes at least 11 of them, so
        // 245 bytes fit and 246 fail. That failure leaves length 0 but size 256: the output had
        // already grown. Public encryption pads with random bytes, so it is checked by a round
        // trip and not against fixed output. Undoing a public encryption with the public key
        // fails, as does private encryption with a public key. A Buffer with room for 4 bytes but
        // nothing written to it throws 'invalid length'.
        const Evaluation cases[] = {
            {"typeof(pub) + ' ' + OpenSSL.rsaSize(pub) + ' ' + OpenSSL.rsaSize(key)", "Resource 256 256"},
            {"OpenSSL.rsaPublicKey(pem2048) === null", "true"},
            {"OpenSSL.rsaPrivateKey(pub2048) === null", "true"},
            {"OpenSSL.rsaPrivateKey(protectedPem) === null", "true"},
            {"(function(){ var o = new Buffer(1); var r = OpenSSL.rsaPublicEncrypt(pub, "
             "filled('0123456789'), o); "
             "var d = new Buffer(0); return r + ' ' + o.length + ' ' + OpenSSL.rsaPrivateDecrypt(key, o, d) "
             "+ ' ' + "
             "d.length + ' ' + d.toString(); })()",
             "true 256 true 10 0123456789"},
            {"(function(){ var o = new Buffer(0); var s = ''; for (var i = 0; i < 246; i++) s += 'x'; "
             "return OpenSSL.rsaPublicEncrypt(pub, filled(s), o) + ' ' + o.length + ' ' + o.size; })()",
             "false 0 256"},
            {"(function(){ var o = new Buffer(0); var s = ''; for (var i = 0; i < 245; i++) s += 'x'; "
             "return OpenSSL.rsaPrivateEncrypt(key, filled(s), o) + ' ' + o.length; })()",
             "true 256"},
            {"(function(){ var b = filled('in place'); OpenSSL.rsaPrivateEncrypt(key, b, b); "
             "return OpenSSL.rsaPublicDecrypt(pub, b, b) + ' ' + b.toString(); })()",
             "true in place"},
            {"(function(){ var o = new Buffer(0); OpenSSL.rsaPublicEncrypt(pub, filled('x'), o); "
             "return OpenSSL.rsaPublicDecrypt(pub, o, o) + ' ' + o.length; })()",
             "false 0"},
            {"OpenSSL.rsaPrivateEncrypt(pub, filled('x'), new Buffer(0))", "false"},
            {"(function(){ try { OpenSSL.rsaPublicEncrypt(pub, new Buffer(4), new Buffer(0)); } "
             "catch (e) { return e.message; } })()",
             "invalid length"},
        };
        expectEvaluations(cases);
    });
}

// Every native that takes a handle refuses a value that is not a handle of its kind.
TEST(OpenSslNatives, HandlesOfAnotherKindAreRefused) {
    withNatives([] {
        run("var pub = OpenSSL.rsaPublicKey(pub2048); var ctx = OpenSSL.ctxNew(); var ssl = "
            "OpenSSL.sslNew(ctx);");
        // Handles of different kinds share one typeof, so a script cannot tell them apart and the
        // natives have to check the kind themselves.
        EXPECT_EQ(evaluate("typeof(ctx) + ' ' + typeof(ssl)"), "Resource Resource");
        // The calls pass a handle of the wrong kind, a plain value in place of a handle, or, as in
        // the last one, a proper handle with a String where a Buffer is needed.
        for (const char* call :
             {"OpenSSL.rsaSize(ctx)", "OpenSSL.rsaSize(1)", "OpenSSL.sslNew(pub)", "OpenSSL.sslNew(ssl)",
              "OpenSSL.bioConnect(pub, 'localhost:1')", "OpenSSL.bioRead(ctx, 5)",
              "OpenSSL.bioReadLn(ssl, 5)", "OpenSSL.bioWrite(pub, 'x')", "OpenSSL.bioWriteLn(undefined, 'x')",
              "OpenSSL.bioReadToBuffer(ctx, new Buffer(4), 4)",
              "OpenSSL.bioWriteFromBuffer(pub, new Buffer(4))", "OpenSSL.bioClose(ssl)",
              "OpenSSL.rsaPublicEncrypt(ctx, new Buffer(4), new Buffer(0))", "OpenSSL.rsaPublicKey('text')",
              "OpenSSL.rsaPublicEncrypt(pub, 'x', new Buffer(0))"}) {
            // Streaming the call into the message shows which entry of the list failed.
            EXPECT_EQ(thrownBy(std::string(call) + ";"), "invalid parameter") << call;
        }
    });
}

// The hybrid record natives: Strings or Buffers as keys and data, undefined for a missing or
// unusable key and for the wrong pairing, false from the file natives.
TEST(OpenSslNatives, CryptRecordNatives) {
    withNatives([] {
        // What one half of the key pair encrypts, only the other half decrypts; the same half
        // gives undefined. Decrypted data comes back as an object, hence the toString calls. The
        // file natives separate two failures: a key of the wrong type gives undefined, while a
        // String that is no PEM key, or an input file that does not exist, gives false.
        const Evaluation cases[] = {
            {"Crypt.publicEncrypt(publicText, '0123456789').length", "456"},
            {"Crypt.privateDecrypt(pem2048, Crypt.publicEncrypt(pub2048, filled('data'))).toString()",
             "data"},
            {"Crypt.publicDecrypt(publicText, Crypt.privateEncrypt(privateText, 'data')).toString()", "data"},
            {"Crypt.publicDecrypt(publicText, Crypt.publicEncrypt(publicText, 'data'))", "undefined"},
            {"Crypt.privateDecrypt(privateText, Crypt.privateEncrypt(privateText, 'data'))", "undefined"},
            {"Crypt.publicEncrypt(12, 'data')", "undefined"},
            {"Crypt.publicEncrypt(publicText, 12)", "undefined"},
            {"Crypt.publicEncrypt('not pem', 'data')", "undefined"},
            {"Crypt.privateEncrypt(protectedPem, 'data')", "undefined"},
            {"Crypt.publicEncrypt(new Buffer(0), 'data')", "undefined"},
            {"Crypt.privateEncryptFile(undefined, 'a', 'b')", "undefined"},
            {"Crypt.privateEncryptFile('not pem', 'a', 'b')", "false"},
            {"Crypt.publicDecryptFile(publicText, '/nonexistent/in', '/nonexistent/out')", "false"},
        };
        expectEvaluations(cases);
    });
}

// The password natives and their file forms.
TEST(OpenSslNatives, PasswordNatives) {
    // Declared outside the script run because the decrypted file is read after the executive has
    // ended.
    const TemporaryFolder folder;
    const std::string plain = folder.write("plain", std::string(100, 'p'));
    withNatives([&] {
        // The paths are known only at run time; as globals they need no quoting inside the script
        // text.
        setStringGlobal("plain", plain);
        setStringGlobal("sealed", folder.path("sealed"));
        setStringGlobal("opened", folder.path("opened"));
        // An empty text and a single byte both give records of 200 bytes. Flipping the lowest bit
        // of byte 150 is enough to make decryption give undefined. The last row depends on
        // evaluation from left to right: the first call writes the sealed file, the wrong password
        // then fails on it, and the right one writes the opened file.
        const Evaluation cases[] = {
            {"Crypt.passwordEncrypt('key', '').length + ' ' + Crypt.passwordEncrypt('key', "
             "filled('x')).length",
             "200 200"},
            {"Crypt.passwordDecrypt(filled('key'), Crypt.passwordEncrypt('key', 'secret')).toString()",
             "secret"},
            {"Crypt.passwordDecrypt('other', Crypt.passwordEncrypt('key', 'secret'))", "undefined"},
            {"(function(){ var r = Crypt.passwordEncrypt('key', 'secret'); r.setU8(150, r.getU8(150) ^ 1); "
             "return Crypt.passwordDecrypt('key', r); })()",
             "undefined"},
            {"Crypt.passwordEncrypt(1, 'x') + ' ' + Crypt.passwordEncrypt('key', null)",
             "undefined undefined"},
            {"Crypt.passwordEncryptFile(1, plain, sealed)", "undefined"},
            {"Crypt.passwordEncryptFile('key', plain, sealed) + ' ' + Crypt.passwordDecryptFile('no', "
             "sealed, opened) + "
             "' ' + Crypt.passwordDecryptFile('key', sealed, opened)",
             "true false true"},
        };
        expectEvaluations(cases);
    });
    // Compares the bytes on disk, since the script saw only the natives' true or false.
    EXPECT_EQ(TemporaryFolder::read(folder.path("opened")), std::string(100, 'p'));
}

// The connection natives against openssl s_server: the handshake, writes, the three reads and
// the close notification.
TEST(OpenSslNatives, ConnectionNatives) {
    // Declared before the servers, so it is destroyed after them and their files last as long as
    // they do.
    const TemporaryFolder folder;
    // The servers need these certificates. A failure returns here, before the environment variable
    // is set.
    ASSERT_TRUE(shell("python3 " + fixture("tls/make-certificates.py") + " " + folder.path()));
    // Mixes a bare newline, two CRLF endings and a last line without an ending, to show where
    // bioReadLn splits.
    folder.write("page.txt", "ab\nc\r\nline two\r\nrest");
    ::setenv("SSL_CERT_FILE", folder.path("ca.pem").c_str(), 1);
    // With -rev the server sends each line back reversed, which gives a short exchange in both
    // directions with a known answer.
    const TlsServer reversing(folder,
                              {"-cert", folder.path("good.pem"), "-key", folder.path("good.key"), "-rev"});
    // With -WWW the server answers a GET with the named file and then closes, which lets the
    // reading loop run to its end.
    const TlsServer web(folder, {"-cert", folder.path("good.pem"), "-key", folder.path("good.key"), "-WWW"});
    withNatives([&] {
        setStringGlobal("reversing", reversing.address("localhost"));
        setStringGlobal("web", web.address("localhost"));
        // The same server and port as the first address; only the host part differs, so the
        // refusal comes from that part.
        setStringGlobal("wrongHost", reversing.address("127.0.0.2"));
        // bioWriteLn returns 7 for 'hello': five characters plus CRLF. The answer 'olleh' and its
        // newline fill the read of 6, and 'abc' comes back as 4 bytes. After bioClose a read gives
        // undefined. In the page, the bare newline does not end a line, so 'ab' and 'c' arrive
        // together; 'rest' is returned without an ending, and the undefined that follows stops the
        // loop.
        const Evaluation cases[] = {
            {"OpenSSL.bioConnect(OpenSSL.ctxNew(), wrongHost)", "undefined"},
            {"(function(){ var bio = OpenSSL.bioConnect(OpenSSL.ctxNew(), reversing); "
             "var w = OpenSSL.bioWriteLn(bio, 'hello'); var r = OpenSSL.bioRead(bio, 6); "
             "OpenSSL.bioWriteFromBuffer(bio, filled('abc\\n')); var b = new Buffer(8); "
             "var n = OpenSSL.bioReadToBuffer(bio, b, 4); OpenSSL.bioClose(bio); "
             "return w + ' ' + r + b.toString() + n + ' ' + OpenSSL.bioRead(bio, NaN); })()",
             "7 olleh\ncba\n4 undefined"},
            {"(function(){ var bio = OpenSSL.bioConnect(OpenSSL.ctxNew(), web); "
             "OpenSSL.bioWrite(bio, 'GET /page.txt HTTP/1.0\\r\\n\\r\\n'); var lines = []; "
             "for (var line = OpenSSL.bioReadLn(bio, 1024); line !== undefined; line = "
             "OpenSSL.bioReadLn(bio, 1024)) "
             "lines[lines.length] = Convert.toStringSource(line); return lines.join('|'); })()",
             "\"HTTP/1.0 200 ok\\r\\n\"|\"Content-type: text/plain\\r\\n\"|\"\\r\\n\"|\"ab\\nc\\r\\n\"|"
             "\"line two\\r\\n\"|\"rest\""},
        };
        expectEvaluations(cases);
    });
    ::unsetenv("SSL_CERT_FILE");
}

// The connection objects of the embedded source: one per verified connection, undefined otherwise.
TEST(OpenSslNatives, SslConnectObjects) {
    // Checked first because GTEST_SKIP returns at once: no server has been started and no variable
    // set.
    if (Nuvra::Script::embeddedScriptSource("extensions/http/https.js").empty()) {
        GTEST_SKIP() << "the HTTPS request functions that the extension compiles are not built yet";
    }
    const TemporaryFolder folder;
    ASSERT_TRUE(shell("python3 " + fixture("tls/make-certificates.py") + " " + folder.path()));
    ::setenv("SSL_CERT_FILE", folder.path("ca.pem").c_str(), 1);
    const TlsServer good(folder, {"-cert", folder.path("good.pem"), "-key", folder.path("good.key"), "-rev"});
    // Started with the same options as the good server, so the certificate is what sets the two
    // apart.
    const TlsServer wrongName(
        folder, {"-cert", folder.path("wrong-name.pem"), "-key", folder.path("wrong-name.key"), "-rev"});
    withNatives([&] {
        // Loads the full extension on top of the natives, since sslConnect comes from its embedded
        // script. A failure leaves only this body, so the variable is still unset below.
        ASSERT_TRUE(executeString("Script.requireExtension(\"OpenSSL\");")) << str(getExecutive().errorText);
        setStringGlobal("good", good.address("localhost"));
        setStringGlobal("wrongName", wrongName.address("localhost"));
        // readLn(5) stops at its limit, before the newline, so the next read(1) returns that
        // newline. 'ab' and its newline come back as the 3 bytes of 'ba' and a newline. isValid
        // still gives true after close.
        const Evaluation cases[] = {
            {"OpenSSL.sslConnect(wrongName)", "undefined"},
            {"OpenSSL.sslConnect('')", "undefined"},
            {"(function(){ var c = OpenSSL.sslConnect(good); var w = c.writeLn('hello'); var l = "
             "c.readLn(5); "
             "var r = c.read(1); c.writeFromBuffer(filled('ab\\n')); var b = new Buffer(3); "
             "var n = c.readToBuffer(b, 3); c.close(); "
             "return c.isValid() + ' ' + w + ' ' + l + Convert.toStringSource(r) + b.toString() + n; })()",
             "true 7 olleh\"\\n\"ba\n3"},
        };
        expectEvaluations(cases);
    });
    ::unsetenv("SSL_CERT_FILE");
}

} // namespace
} // namespace OpenSslNativesTest
