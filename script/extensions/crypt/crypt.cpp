/*
 * Binds encryption functions to the script object Crypt through two templates, one for bytes in
 * memory and one for files. Each template reads the script arguments, calls the cipher function it
 * was instantiated with and turns the outcome into a script value. The small adapters between them
 * bring the cipher functions, whose parameters and results differ, to the single MemoryForm
 * signature. The password functions are bound when the extension starts, the RSA functions by a
 * separate call.
 */
#include "script/extensions/crypt/crypt.hpp"

#include "base/crypto/password-cipher.hpp"
#include "base/system/password-cipher-file.hpp"
#include "base/system/system-time.hpp"
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/crypt/byte-argument.hpp"
#include "script/extensions/crypt/rsa-hybrid-record.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-boolean.hpp"

namespace Nuvra::Script::Extension::Crypt {

namespace {

using Extension::Buffer::VariableBuffer;
using Zelo::Kor::DataStructures::Buffer;

// Records and data in memory: key and data bytes in, a new Buffer out.
using MemoryForm = bool (*)(const ByteArgument& key, const ByteArgument& data, Buffer& out);
// Files: key bytes and the two file names.
using FileForm = bool (*)(const void* key, std::size_t keyLength, const char* input, const char* output);

// The cipher function is a template argument, not a runtime one, so each instance is a plain
// function that fits a NativeBinding row and needs no place to store which cipher it serves.
template <MemoryForm form>
TPointer<Variable> memoryNative(VariableFunction*, Variable*, VariableArray* arguments) {
    const ByteArgument key(argument(arguments, 0));
    const ByteArgument data(argument(arguments, 1));
    Buffer out;
    // The tests run from left to right, so form never sees a null key or data pointer. A missing
    // argument and a refused operation look the same to the script: both give undefined.
    if (!key.isPresent() || !data.isPresent() || !form(key, data, out)) {
        return undefinedResult();
    }
    return TPointer<Variable>(VariableBuffer::newVariableFromMemory(out.data, out.length));
}

// Only a missing key gives undefined here. Once there is a key, the script gets a Boolean, and
// false stands for a failed operation.
template <FileForm form>
TPointer<Variable> fileNative(VariableFunction*, Variable*, VariableArray* arguments) {
    const ByteArgument key(argument(arguments, 0));
    if (!key.isPresent()) {
        return undefinedResult();
    }
    // The names are held in locals because form receives bare pointers into them, which must stay
    // valid for the whole call.
    const String input = argument(arguments, 1)->toString();
    const String output = argument(arguments, 2)->toString();
    return TPointer<Variable>(
        VariableBoolean::newVariable(form(key.data(), key.length(), input.data(), output.data())));
}

bool passwordEncrypt(const ByteArgument& key, const ByteArgument& data, Buffer& out) {
    // The cipher returns the size of the record as a number, with 0 for failure, so it is compared
    // with 0 to get the bool that MemoryForm asks for.
    return Zelo::Kor::Crypto::passwordEncrypt(key.data(), key.length(), data.data(), data.length(), out,
                                              Zelo::Kor::System::localTimeMilliseconds()) != 0;
}

bool passwordDecrypt(const ByteArgument& key, const ByteArgument& data, Buffer& out) {
    return Zelo::Kor::Crypto::passwordDecrypt(key.data(), key.length(), data.data(), data.length(), out);
}

bool privateEncrypt(const ByteArgument& key, const ByteArgument& data, Buffer& out) {
    return cryptPrivateEncrypt(key.data(), key.length(), data.data(), data.length(), out);
}

bool publicEncrypt(const ByteArgument& key, const ByteArgument& data, Buffer& out) {
    return cryptPublicEncrypt(key.data(), key.length(), data.data(), data.length(), out);
}

bool privateDecrypt(const ByteArgument& key, const ByteArgument& data, Buffer& out) {
    // The record goes first and the key last, the reverse of the encrypting calls. Both are
    // untyped pointers with a size, so the compiler would accept them swapped.
    return cryptPrivateDecrypt(data.data(), data.length(), out, key.data(), key.length());
}

bool publicDecrypt(const ByteArgument& key, const ByteArgument& data, Buffer& out) {
    return cryptPublicDecrypt(data.data(), data.length(), out, key.data(), key.length());
}

// The parameter order in each text must match the positions the templates read: the key at 0, then
// the data or the input file at 1 and the output file at 2.
const NativeBinding passwordNatives[] = {
    {"Crypt.passwordEncrypt(key,data)", memoryNative<passwordEncrypt>},
    {"Crypt.passwordDecrypt(key,data)", memoryNative<passwordDecrypt>},
    {"Crypt.passwordEncryptFile(key,fileIn,fileOut)", fileNative<Zelo::Kor::System::passwordEncryptFile>},
    {"Crypt.passwordDecryptFile(key,fileIn,fileOut)", fileNative<Zelo::Kor::System::passwordDecryptFile>},
};

const NativeBinding rsaNatives[] = {
    {"Crypt.privateEncrypt(privateKey,data)", memoryNative<privateEncrypt>},
    {"Crypt.privateDecrypt(privateKey,data)", memoryNative<privateDecrypt>},
    {"Crypt.publicEncrypt(publicKey,data)", memoryNative<publicEncrypt>},
    {"Crypt.publicDecrypt(publicKey,data)", memoryNative<publicDecrypt>},
    {"Crypt.privateEncryptFile(key,fileIn,fileOut)", fileNative<cryptPrivateEncryptFile>},
    {"Crypt.privateDecryptFile(key,fileIn,fileOut)", fileNative<cryptPrivateDecryptFile>},
    {"Crypt.publicEncryptFile(key,fileIn,fileOut)", fileNative<cryptPublicEncryptFile>},
    {"Crypt.publicDecryptFile(key,fileIn,fileOut)", fileNative<cryptPublicDecryptFile>},
};

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Crypt");
    // Results are Buffer values, so that extension has to be present before any of these functions
    // runs.
    executive->compileStringX("Script.requireExtension(\"Buffer\");");
    executive->compileStringX("var Crypt={};");
    // The names begin with "Crypt.", so the object made by the line before must exist by now.
    bindNatives(executive, passwordNatives);
}

void bindRsaNatives(ExecutiveX_* executive) {
    // This creates no Crypt object of its own; it relies on the one that initExtension made.
    bindNatives(executive, rsaNatives);
}

} // namespace Nuvra::Script::Extension::Crypt
