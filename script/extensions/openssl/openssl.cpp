/*
 * Gives scripts TLS connections, SHA-2 digests and RSA operations through the global object
 * OpenSSL. Contexts, sessions, connections and keys travel through the script as resource values
 * that own their handle, and each native checks the kind of handle before using it. Binary data
 * moves through Buffer values, where size is the capacity and length the used part. OpenSSL keeps
 * its errors in a queue per thread, so failure paths here clear it to keep old entries from being
 * taken for the result of a later call. A usual connection runs from ctxNew to bioConnect, then
 * reads and writes, then bioClose.
 */
#include "script/extensions/openssl/openssl.hpp"

#include "base/language/error.hpp"
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/crypt/crypt.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/extensions/handle-resource.hpp"
#include "script/extensions/openssl/rsa-key.hpp"
#include "script/extensions/openssl/tls-client.hpp"
#include "script/library/library-source.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <openssl/err.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace Nuvra::Script::Extension::OpenSSL {

namespace {

using Buffer::VariableBuffer;
using Zelo::Kor::DataStructures::Buffer;

// Reads larger than this go in several calls.
constexpr std::uint32_t readChunk = 1024;

TPointer<Variable> booleanResult(bool value) {
    return TPointer<Variable>(VariableBoolean::newVariable(value));
}

TPointer<Variable> numberResult(double value) {
    return TPointer<Variable>(VariableNumber::newVariable(value));
}

TPointer<Variable> stringResult(const String& text) {
    return TPointer<Variable>(VariableString::newVariable(text));
}

// The reference leads into the script's own value, so changes to data or length are seen by the
// script.
Buffer& requireBuffer(VariableArray* arguments, std::uint32_t n) {
    return requireClass<VariableBuffer>(argument(arguments, n))->bytes;
}

BIO* requireConnection(VariableArray* arguments) {
    return requireResource<BioPointer>(argument(arguments, 0));
}

// Up to `count` bytes in one call; 0 or less is no byte (end of stream or a failure).
int readSome(BIO* connection, void* into, std::uint64_t count) {
    // BIO_read takes an int, so larger counts are cut to INT_MAX; a caller that wants more has to
    // call again.
    return BIO_read(connection, into, static_cast<int>(std::min<std::uint64_t>(count, INT_MAX)));
}

std::optional<char> readByte(BIO* connection) {
    char byte = 0;
    if (readSome(connection, &byte, 1) <= 0) {
        return std::nullopt;
    }
    return byte;
}

// One call of the library's write; its result, or -1 for more than one call can take.
int writeOnce(BIO* connection, const void* bytes, std::uint32_t count) {
    // Checked before the cast, which could turn such a count negative.
    if (count > INT_MAX) {
        return -1;
    }
    return BIO_write(connection, bytes, static_cast<int>(count));
}

TPointer<Variable> ctxNew(VariableFunction*, Variable*, VariableArray*) {
    SslContextPointer context = newClientContext();
    if (context == nullptr) {
        return undefinedResult();
    }
    return newResource(std::move(context));
}

TPointer<Variable> sslNew(VariableFunction*, Variable*, VariableArray* arguments) {
    // SSL_new takes its own reference to the context, so the session stays usable after the script
    // lets the context resource go.
    SslPointer session(SSL_new(requireResource<SslContextPointer>(argument(arguments, 0))));
    if (session == nullptr) {
        ERR_clear_error();
        return undefinedResult();
    }
    return newResource(std::move(session));
}

TPointer<Variable> bioConnect(VariableFunction*, Variable*, VariableArray* arguments) {
    SSL_CTX* context = requireResource<SslContextPointer>(argument(arguments, 0));
    // The string must outlive the call, since connectTls() gets only a view of its bytes.
    const String server = argument(arguments, 1)->toString();
    BioPointer connection = connectTls(context, std::string_view(server.data(), server.length()));
    if (connection == nullptr) {
        return undefinedResult();
    }
    return newResource(std::move(connection));
}

// Sends the close notification; the socket stays open until the resource goes.
TPointer<Variable> bioClose(VariableFunction*, Variable*, VariableArray* arguments) {
    BIO_ssl_shutdown(requireConnection(arguments));
    ERR_clear_error();
    return undefinedResult();
}

// Reads at most the given number of bytes as a string. A size of 2500 is asked for as 1024, 1024
// and 452; if the second call yields only 300, the result is 1324 bytes. A stream that has already
// ended gives an empty string, while a size that is not accepted gives undefined.
TPointer<Variable> bioRead(VariableFunction*, Variable*, VariableArray* arguments) {
    BIO* connection = requireConnection(arguments);
    const std::optional<std::uint32_t> size = acceptedCount(argument(arguments, 1));
    if (!size) {
        return undefinedResult();
    }
    String text;
    char chunk[readChunk];
    for (std::uint32_t total = 0; total < *size;) {
        const std::uint32_t wanted = std::min(*size - total, readChunk);
        // A failure is negative and must become 0 before the cast to unsigned, or append would be
        // given a huge length.
        const int got = std::max(readSome(connection, chunk, wanted), 0);
        text.append(chunk, static_cast<std::uint32_t>(got));
        // A short chunk ends the read without waiting for more, so the result can be shorter than
        // asked while the stream is still open.
        if (static_cast<std::uint32_t>(got) < wanted) {
            break;
        }
        total += wanted;
    }
    return stringResult(text);
}

// A line ends with CR LF, with a CR that the stream ends after, or at the limit; a bare LF does
// not end it, and a CR before any other byte is dropped.
TPointer<Variable> bioReadLn(VariableFunction*, Variable*, VariableArray* arguments) {
    // The ending stays in the result: ab CR LF comes back whole, and a CR b CR LF comes back as ab
    // CR LF. With a limit of 3, ab CR LF gives ab CR and leaves the LF in the stream.
    BIO* connection = requireConnection(arguments);
    const std::optional<std::uint32_t> limit = acceptedCount(argument(arguments, 1));
    if (!limit) {
        return undefinedResult();
    }
    String line;
    for (std::uint64_t count = 0; count < *limit;) {
        const std::optional<char> byte = readByte(connection);
        if (!byte) {
            // Undefined marks the end of the stream; a last line without an ending is still
            // returned as text.
            if (line.isEmpty()) {
                return undefinedResult();
            }
            break;
        }
        ++count;
        if (*byte != '\r') {
            line += *byte;
            continue;
        }
        // At the limit no further byte is taken, because it could not be put back for the next
        // read.
        const std::optional<char> next = count < *limit ? readByte(connection) : std::nullopt;
        if (!next || *next == '\n') {
            line += '\r';
            if (next) {
                line += '\n';
            }
            break;
        }
        line += *next;
        ++count;
    }
    return stringResult(line);
}

// The ending is joined to the text first, so both go out in a single write. The script gets the
// library's own result, which is 0 or negative on failure.
TPointer<Variable> writeText(VariableArray* arguments, const char* ending) {
    BIO* connection = requireConnection(arguments);
    String text = argument(arguments, 1)->toString();
    text += ending;
    return numberResult(writeOnce(connection, text.data(), text.length()));
}

TPointer<Variable> bioWrite(VariableFunction*, Variable*, VariableArray* arguments) {
    return writeText(arguments, "");
}

TPointer<Variable> bioWriteLn(VariableFunction*, Variable*, VariableArray* arguments) {
    return writeText(arguments, "\r\n");
}

// How many bytes a buffer read asks for: NaN, a set sign bit and 0 empty the buffer; infinity
// means its capacity.
std::uint32_t bufferReadSize(Variable* size, std::uint32_t capacity) {
    // The sign is tested before infinity, so negative infinity and negative zero ask for nothing.
    // For a capacity of 4096, a size of 10000 gives 4096, and a size that acceptedCount() refuses
    // gives 0.
    const double number = size->toNumber();
    if (std::isnan(number) || std::signbit(number)) {
        return 0;
    }
    if (std::isinf(number)) {
        return capacity;
    }
    return std::min<std::uint32_t>(capacity, acceptedCount(size).value_or(0));
}

TPointer<Variable> bioReadToBuffer(VariableFunction*, Variable*, VariableArray* arguments) {
    BIO* connection = requireConnection(arguments);
    Buffer& buffer = requireBuffer(arguments, 1);
    const std::uint32_t wanted = bufferReadSize(argument(arguments, 2), buffer.size);
    std::uint32_t total = 0;
    // Unlike bioRead, a short read does not stop this loop; it goes on until the wanted count is
    // reached or a call yields nothing.
    while (total < wanted) {
        const int got = readSome(connection, buffer.data + total, wanted - total);
        if (got <= 0) {
            break;
        }
        total += static_cast<std::uint32_t>(got);
    }
    // Set even when nothing was read, so earlier contents no longer count as used. The buffer is
    // never enlarged here.
    buffer.length = total;
    return numberResult(total);
}

TPointer<Variable> bioWriteFromBuffer(VariableFunction*, Variable*, VariableArray* arguments) {
    BIO* connection = requireConnection(arguments);
    const Buffer& buffer = requireBuffer(arguments, 1);
    // Only the used part is sent, not the whole capacity, and one call may take fewer bytes than
    // that; the returned number tells how many went out.
    return numberResult(writeOnce(connection, buffer.data, buffer.length));
}

// The digest of bytes st to st + ln - 1 into hashOut; false, leaving it as it was, for an empty
// range or one past the used length.
TPointer<Variable> digest(VariableArray* arguments, const EVP_MD* algorithm) {
    const std::uint64_t start = argument(arguments, 1)->toIndex();
    const std::uint64_t length = argument(arguments, 2)->toIndex();
    const Buffer& input = requireBuffer(arguments, 0);
    Buffer& output = requireBuffer(arguments, 3);
    // The range is measured against the used length, not the capacity: with 10 bytes used, start 4
    // and length 6 pass, while length 7 is refused.
    if (length == 0 || start + length > input.length) {
        return booleanResult(false);
    }
    const auto size = static_cast<std::uint32_t>(EVP_MD_get_size(algorithm));
    // The output only grows: a larger buffer keeps its capacity, and its length alone drops to the
    // 32 or 64 bytes of the digest.
    if (output.size < size) {
        output.setSize(size);
    }
    // The input may be the output: hash into a scratch block first.
    unsigned char hash[EVP_MAX_MD_SIZE];
    if (EVP_Digest(input.data + start, length, hash, nullptr, algorithm, nullptr) != 1) {
        ERR_clear_error();
        return booleanResult(false);
    }
    std::memcpy(output.data, hash, size);
    output.length = size;
    return booleanResult(true);
}

TPointer<Variable> sha256(VariableFunction*, Variable*, VariableArray* arguments) {
    return digest(arguments, EVP_sha256());
}

TPointer<Variable> sha512(VariableFunction*, Variable*, VariableArray* arguments) {
    return digest(arguments, EVP_sha512());
}

// A key that cannot be read gives the script null, where the failed connection calls give
// undefined.
TPointer<Variable> keyResult(KeyPointer key) {
    if (key == nullptr) {
        ERR_clear_error();
        return TPointer<Variable>(VariableNull::newVariable());
    }
    return newResource(std::move(key));
}

TPointer<Variable> rsaPublicKey(VariableFunction*, Variable*, VariableArray* arguments) {
    const Buffer& pem = requireBuffer(arguments, 0);
    return keyResult(readRsaPublicKey(pem.data, pem.length));
}

TPointer<Variable> rsaPrivateKey(VariableFunction*, Variable*, VariableArray* arguments) {
    const Buffer& pem = requireBuffer(arguments, 0);
    return keyResult(readRsaPrivateKey(pem.data, pem.length));
}

// Separates the two success tests in rsaOperation(): an encryption must fill a whole block, a
// decryption may be shorter.
bool isEncryption(RsaOperation operation) {
    return operation == RsaOperation::publicEncrypt || operation == RsaOperation::privateEncrypt;
}

// bufferOut gets the k-byte block of an encryption or the data of a decryption; on failure it is
// zeroed and emptied.
TPointer<Variable> rsaOperation(VariableArray* arguments, RsaOperation operation) {
    EVP_PKEY* key = requireResource<KeyPointer>(argument(arguments, 0));
    const Buffer& input = requireBuffer(arguments, 1);
    Buffer& output = requireBuffer(arguments, 2);
    // The key's size in bytes, which is also the size of an encrypted block: 256 for a 2048-bit
    // key.
    const std::uint32_t k = rsaSize(key);
    // The input may be the output, which is zeroed before the operation.
    const std::vector<unsigned char> bytes(input.data, input.data + input.length);
    // This comes after the copy, because resizing the output would also resize an input that is
    // the same buffer.
    if (output.size < k) {
        output.setSize(k);
    }
    // Empty input is the caller's mistake and throws, while an operation that fails returns false.
    // The throw comes before the output is zeroed.
    if (bytes.empty()) {
        throw Zelo::Kor::Language::Error("invalid length");
    }
    // The whole capacity is cleared, so bytes beyond a short result are zero and not left over
    // from earlier use.
    std::memset(output.data, 0, output.size);
    const std::optional<std::size_t> result =
        rsaApply(operation, key, bytes.data(), bytes.size(), output.data, output.size);
    // A decryption that yields no bytes counts as a failure, so a script never gets true with an
    // empty buffer.
    const bool succeeded = result && (isEncryption(operation) ? *result == k : *result > 0);
    if (!succeeded) {
        ERR_clear_error();
        // The operation may have written part of its output before failing, and none of it should
        // reach the script.
        std::memset(output.data, 0, output.size);
        output.length = 0;
        return booleanResult(false);
    }
    // A decrypted message of 5 bytes sets length to 5, although the buffer holds at least k bytes.
    output.length = static_cast<std::uint32_t>(*result);
    return booleanResult(true);
}

TPointer<Variable> rsaPublicEncrypt(VariableFunction*, Variable*, VariableArray* arguments) {
    return rsaOperation(arguments, RsaOperation::publicEncrypt);
}

TPointer<Variable> rsaPublicDecrypt(VariableFunction*, Variable*, VariableArray* arguments) {
    return rsaOperation(arguments, RsaOperation::publicDecrypt);
}

// Output of this operation is read back with rsaPublicDecrypt, just as rsaPublicEncrypt pairs with
// rsaPrivateDecrypt.
TPointer<Variable> rsaPrivateEncrypt(VariableFunction*, Variable*, VariableArray* arguments) {
    return rsaOperation(arguments, RsaOperation::privateEncrypt);
}

TPointer<Variable> rsaPrivateDecrypt(VariableFunction*, Variable*, VariableArray* arguments) {
    return rsaOperation(arguments, RsaOperation::privateDecrypt);
}

TPointer<Variable> rsaSizeNative(VariableFunction*, Variable*, VariableArray* arguments) {
    return numberResult(rsaSize(requireResource<KeyPointer>(argument(arguments, 0))));
}

// The signatures do not name each argument: bioRead, bioReadLn and bioReadToBuffer also take a
// count after the named ones.
const NativeBinding natives[] = {
    {"OpenSSL.ctxNew()", ctxNew},
    {"OpenSSL.sslNew(ctx)", sslNew},
    {"OpenSSL.bioConnect(ctx,server)", bioConnect},
    {"OpenSSL.bioClose(bio)", bioClose},
    {"OpenSSL.bioRead(bio)", bioRead},
    {"OpenSSL.bioReadLn(bio)", bioReadLn},
    {"OpenSSL.bioWrite(bio,str)", bioWrite},
    {"OpenSSL.bioWriteLn(bio,str)", bioWriteLn},
    {"OpenSSL.bioReadToBuffer(bio,buffer)", bioReadToBuffer},
    {"OpenSSL.bioWriteFromBuffer(bio,buffer)", bioWriteFromBuffer},
    {"OpenSSL.sha256(bufferIn,st,ln,hashOut)", sha256},
    {"OpenSSL.sha512(bufferIn,st,ln,hashOut)", sha512},
    {"OpenSSL.rsaPublicKey(buffer)", rsaPublicKey},
    {"OpenSSL.rsaPrivateKey(buffer)", rsaPrivateKey},
    {"OpenSSL.rsaPublicEncrypt(rsa,buffer,bufferOut)", rsaPublicEncrypt},
    {"OpenSSL.rsaPublicDecrypt(rsa,buffer,bufferOut)", rsaPublicDecrypt},
    {"OpenSSL.rsaPrivateEncrypt(rsa,buffer,bufferOut)", rsaPrivateEncrypt},
    {"OpenSSL.rsaPrivateDecrypt(rsa,buffer,bufferOut)", rsaPrivateDecrypt},
    {"OpenSSL.rsaSize(rsa)", rsaSizeNative},
};

} // namespace

// Must run after the OpenSSL object has been made, since the natives are bound as its members.
void bindAllNatives(ExecutiveX_* executive) {
    Extension::bindNatives(executive, natives);
    Crypt::bindRsaNatives(executive);
}

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "OpenSSL");
    // Checked before any script is compiled, so a failure leaves no half-built OpenSSL object
    // behind.
    if (!initialiseLibrary()) {
        throw Zelo::Kor::Language::Error("OpenSSL initialization");
    }
    // The natives take and fill Buffer values, so that extension has to be loaded first.
    executive->compileStringX("Script.requireExtension(\"Buffer\");");
    executive->compileStringX("Script.requireExtension(\"Crypt\");");
    executive->compileStringX("var OpenSSL={};");
    // The digest lengths in bytes, 256 / 8 and 512 / 8, matching the length that the digest
    // natives set on hashOut.
    executive->compileStringX("OpenSSL.sha256Length=32;");
    executive->compileStringX("OpenSSL.sha512Length=64;");
    bindAllNatives(executive);
    compileLibrarySource(executive, "extensions/openssl/openssl.js");
    // The HTTPS request functions share the HTTP extension's source and need sslConnect.
    compileLibrarySource(executive, "extensions/http/https.js");
}

} // namespace Nuvra::Script::Extension::OpenSSL
