/*
 * Gives scripts a class for working with one file stream: opening, reading, writing, seeking and
 * passing the stream between objects. Each method first gets the stream from this through fileOf,
 * which raises "invalid parameter" for a value of another class. Natives that differ only in the
 * stream operation they call are templates over that operation. Failures of the operations come
 * back as false, undefined or a count, depending on the method. The two buffer methods move bytes
 * directly between the stream and a buffer's storage, without a string in between.
 */
#include "script/extensions/file/file.hpp"

#include "base/stream/stream.hpp"
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/extensions/file/variable-file.hpp"
#include "script/extensions/native-results.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Nuvra::Script::Extension::File {

namespace {

using Zelo::Kor::System::File;

File& fileOf(Variable* value) {
    return requireClass<VariableFile>(value)->file;
}

TPointer<Variable> construct(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableFile::newVariable());
}

// A value of another type gives false here instead of raising an error, so scripts can use this to
// test a value before passing it on.
TPointer<Variable> isFile(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(isVariable<VariableFile>(argument(arguments, 0)));
}

template <bool (File::*open)(const char*)>
TPointer<Variable> openNamed(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    File& file = fileOf(thisValue);
    // The string made from the argument is a temporary that lives until the end of this full
    // expression, so its bytes stay valid while the file is opened.
    return booleanResult((file.*open)(argument(arguments, 0)->toString().data()));
}

template <void (File::*bind)()>
TPointer<Variable> openStandard(VariableFunction*, Variable* thisValue, VariableArray*) {
    (fileOf(thisValue).*bind)();
    // The bind operations return nothing, so the result is true whenever this is a file object.
    return booleanResult(true);
}

// read and readLn: a refused size reads nothing and gives undefined, as the end of the file does.
template <bool (*reader)(File&, String&, std::uint32_t)>
TPointer<Variable> readText(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    File& file = fileOf(thisValue);
    const std::optional<std::uint32_t> size = acceptedCount(argument(arguments, 0));
    if (!size) {
        return undefinedResult();
    }
    String text;
    // Size 0 is answered without calling the reader, so read(0) gives an empty string even at the
    // end of the file, where read(1) gives undefined.
    if (*size > 0 && !reader(file, text, *size)) {
        return undefinedResult();
    }
    return stringResult(text);
}

// Wraps the stream function in the signature readText expects of its reader; readLine does the
// same for a member function.
bool readBytes(File& file, String& output, std::uint32_t size) {
    return Zelo::Kor::Stream::read(file, output, size);
}

bool readLine(File& file, String& output, std::uint32_t maximum) {
    return file.readLn(output, maximum);
}

TPointer<Variable> write(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    File& file = fileOf(thisValue);
    // The text is kept in a local because both its bytes and its length are needed for the one
    // write. The length is passed along, so a zero byte in the text does not cut it short.
    const String text = argument(arguments, 0)->toString();
    return numberResult(file.write(text.data(), text.length()));
}

TPointer<Variable> writeLn(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    File& file = fileOf(thisValue);
    // The result is the number the stream helper reports, not a boolean.
    return numberResult(Zelo::Kor::Stream::writeLn(file, argument(arguments, 0)->toString()));
}

TPointer<Variable> close(VariableFunction*, Variable* thisValue, VariableArray*) {
    fileOf(thisValue).close();
    return undefinedResult();
}

TPointer<Variable> flush(VariableFunction*, Variable* thisValue, VariableArray*) {
    fileOf(thisValue).flush();
    return undefinedResult();
}

// seekFromBegin and seekFromEnd refuse what the count rule refuses; positions are 64-bit.
template <bool (File::*move)(std::int64_t)>
TPointer<Variable> seekFromAnEnd(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    File& file = fileOf(thisValue);
    // Both ends take a distance of zero or more, so -1 gives undefined and the stream does not
    // move.
    const std::optional<double> offset = acceptedNumber(argument(arguments, 0));
    if (!offset) {
        return undefinedResult();
    }
    return booleanResult((file.*move)(truncateSaturated(*offset)));
}

// A move from the current position may go back.
TPointer<Variable> seek(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    File& file = fileOf(thisValue);
    // The number is taken directly, not through acceptedNumber, because that would refuse the
    // negative offsets a backward move needs. Only NaN and the infinities are turned away.
    const double offset = argument(arguments, 0)->toNumber();
    if (!std::isfinite(offset)) {
        return undefinedResult();
    }
    return booleanResult(file.seek(truncateSaturated(offset)));
}

// -1 when the position cannot be told: a closed file, or a stream such as a pipe.
TPointer<Variable> seekTell(VariableFunction*, Variable* thisValue, VariableArray*) {
    return numberResult(static_cast<double>(fileOf(thisValue).seekTell()));
}

using Buffer::VariableBuffer;

// One read into the buffer's storage, never grown: a missing, zero or refused count empties
// the buffer; an infinite one fills up to its capacity.
TPointer<Variable> readToBuffer(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    File& file = fileOf(thisValue);
    // This is a reference to the buffer's own storage record, so the length set below is what the
    // script sees afterwards.
    auto& bytes = requireClass<VariableBuffer>(argument(arguments, 0))->bytes;
    const double size = argument(arguments, 1)->toNumber();
    // NaN needs its own test because it compares unequal to 0. The sign test also catches negative
    // infinity, so only the positive one reaches the isinf below.
    if (std::isnan(size) || std::signbit(size) || size == 0) {
        bytes.length = 0;
        return numberResult(0);
    }
    // The capacity is the upper limit: with a capacity of 16, a count of 100 reads at most 16
    // bytes and a count of 10 at most 10.
    const std::uint32_t count = std::isinf(size) ? bytes.size : std::min(bytes.size, truncateToIndex(size));
    // The length becomes what the read returned, not what was asked for, so a short read leaves no
    // stale bytes counted as content.
    bytes.length = file.read(bytes.data, count);
    return numberResult(bytes.length);
}

TPointer<Variable> writeFromBuffer(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    File& file = fileOf(thisValue);
    const auto& bytes = requireClass<VariableBuffer>(argument(arguments, 0))->bytes;
    // Only the used length is written, not the capacity. The buffer itself is unchanged, so it can
    // be written again.
    return numberResult(file.write(bytes.data, bytes.length));
}

// The object the method is called on is the receiver of the operation and argument 0 is the other
// file. Both are checked before the operation runs, so a wrong argument changes neither stream.
template <void (File::*operation)(File&)>
TPointer<Variable> ownerOperation(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    File& file = fileOf(thisValue);
    (file.*operation)(fileOf(argument(arguments, 0)));
    return undefinedResult();
}

// The argument is not looked at: the partner, whoever it is, loses the stream.
TPointer<Variable> unLinkOwner(VariableFunction*, Variable* thisValue, VariableArray*) {
    fileOf(thisValue).unLinkOwner();
    return undefinedResult();
}

// Overloads do not arise here: every operation passed to a template must match the exact member
// pointer type in its parameter list, or the table does not compile.
const NativeBinding natives[] = {
    {"File.isFile(x)", isFile},
    {"File.prototype.openReadOnly(file)", openNamed<&File::openReadOnly>},
    {"File.prototype.openWrite(file)", openNamed<&File::openWrite>},
    {"File.prototype.openReadAndWrite(file)", openNamed<&File::openReadAndWrite>},
    {"File.prototype.openAppend(file)", openNamed<&File::openAppend>},
    {"File.prototype.openStdIn()", openStandard<&File::openStdIn>},
    {"File.prototype.openStdOut()", openStandard<&File::openStdOut>},
    {"File.prototype.openStdErr()", openStandard<&File::openStdErr>},
    {"File.prototype.read(size)", readText<readBytes>},
    {"File.prototype.readLn(size)", readText<readLine>},
    {"File.prototype.write(str)", write},
    {"File.prototype.writeLn(str)", writeLn},
    {"File.prototype.close()", close},
    {"File.prototype.flush()", flush},
    {"File.prototype.seekFromBegin(pos)", seekFromAnEnd<&File::seekFromBegin>},
    {"File.prototype.seekFromEnd(pos)", seekFromAnEnd<&File::seekFromEnd>},
    {"File.prototype.seek(pos)", seek},
    {"File.prototype.seekTell()", seekTell},
    {"File.prototype.readToBuffer(buffer)", readToBuffer},
    {"File.prototype.writeFromBuffer(buffer)", writeFromBuffer},
    {"File.prototype.becomeOwner(file)", ownerOperation<&File::becomeOwner>},
    {"File.prototype.linkOwner(file)", ownerOperation<&File::linkOwner>},
    {"File.prototype.unLinkOwner(file)", unLinkOwner},
    {"File.prototype.transferOwner(file)", ownerOperation<&File::transferOwner>},
};

} // namespace

// Defines the class without binding any natives; those are added by initExtension.
void initPrototype(ExecutiveExtension* record) {
    initClassPrototype<FileContext>(record, "File", construct);
}

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "File");
    initPrototype(record);
    // The Buffer extension is requested here because readToBuffer and writeFromBuffer accept only
    // its objects, so a script that has File can also make what they need.
    executive->compileStringX("Script.requireExtension(\"Buffer\");");
    bindNatives(executive, natives);
}

} // namespace Nuvra::Script::Extension::File
