/*
 * Builds the global object Shell out of system-layer functions. Most entries are instances of a
 * few templates that convert the arguments, call one plain function given as a template argument,
 * and wrap its result; the rest are written out because they handle buffers, lists or replacement
 * pairs. The table joins script names to these functions and to the process natives, and the entry
 * binds it once the object and the extensions it relies on are there.
 */
#include "script/extensions/shell/shell.hpp"

#include "base/system/shell.hpp"
#include "script/extensions/buffer/variable-buffer.hpp"
#include "script/extensions/extension-contract.hpp"
#include "script/extensions/native-results.hpp"
#include "script/extensions/shell/shell-process-natives.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-utf16.hpp"
#include "script/runtime/value/variable-utf32.hpp"

namespace Nuvra::Script::Extension::Shell {

namespace {

namespace Base = Zelo::Kor::System::Shell;

// Gives argument n as text by value; data() taken from it is valid only until the end of the
// calling statement.
String text(VariableArray* arguments, std::uint32_t n) {
    return argument(arguments, n)->toString();
}

// Makes a native from a function on one path. As the operation is fixed at compile time, each
// instance is an ordinary function that the table can hold without extra data.
template <bool (*operation)(const char*)>
TPointer<Variable> onePath(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(operation(text(arguments, 0).data()));
}

// The two conversions may run in either order, so nothing may depend on the first argument being
// turned into text before the second.
template <bool (*operation)(const char*, const char*)>
TPointer<Variable> twoPaths(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(operation(text(arguments, 0).data(), text(arguments, 1).data()));
}

template <String (*cut)(const char*)>
TPointer<Variable> pathPiece(VariableFunction*, Variable*, VariableArray* arguments) {
    return stringResult(cut(text(arguments, 0).data()));
}

// Whole files as text of one unit width; undefined when not all of the file could be read.
template <typename Value, typename Text, bool (*read)(const char*, Text&)>
TPointer<Variable> getContents(VariableFunction*, Variable*, VariableArray* arguments) {
    // On failure, whatever was read so far is dropped with this local, and the script sees none of
    // it.
    Text contents;
    if (!read(text(arguments, 0).data(), contents)) {
        return undefinedResult();
    }
    return TPointer<Variable>(Value::newVariable(contents));
}

// The convert function sets the unit width of what is written and must return the same text type
// that write takes. A second argument that is not text is converted first: the number 12 is
// written as the text 12.
template <typename Text, Text (*convert)(Variable*), bool (*write)(const char*, const Text&)>
TPointer<Variable> putContents(VariableFunction*, Variable*, VariableArray* arguments) {
    return booleanResult(write(text(arguments, 0).data(), convert(argument(arguments, 1))));
}

// A free function, because the templates take a pointer to a function of one Variable, which the
// member toString() is not.
String textOf(Variable* value) {
    return value->toString();
}

// The system function is also called with a buffer's bytes below. This wrapper fixes the text
// form, with the exact signature the getContents template needs.
bool readBytes(const char* name, String& output) {
    return Base::fileGetContents(name, output);
}
// Fixes the text form for putContents in the same way.
bool writeBytes(const char* name, const String& input) {
    return Base::filePutContents(name, input);
}

using Buffer::VariableBuffer;

TPointer<Variable> fileGetContentsBuffer(VariableFunction*, Variable*, VariableArray* arguments) {
    // The value owns its bytes from the start, so on a failed read the buffer is released when
    // this pointer goes.
    TPointer<Variable> value(VariableBuffer::newVariable(0));
    if (!Base::fileGetContents(text(arguments, 0).data(), static_cast<VariableBuffer*>(value.get())->bytes)) {
        return undefinedResult();
    }
    return value;
}

TPointer<Variable> filePutContentsBuffer(VariableFunction*, Variable*, VariableArray* arguments) {
    Variable* buffer = argument(arguments, 1);
    // Anything but a buffer gives undefined and no file is written, which a script can tell from
    // false for a failed write.
    if (!isVariable<VariableBuffer>(buffer)) {
        return undefinedResult();
    }
    return booleanResult(
        Base::filePutContents(text(arguments, 0).data(), static_cast<VariableBuffer*>(buffer)->bytes));
}

// The comparison's int goes out as a number, not as a boolean, so the script gets the order
// itself.
TPointer<Variable> compareLastWriteTime(VariableFunction*, Variable*, VariableArray* arguments) {
    const int order = Base::compareLastWriteTime(text(arguments, 0).data(), text(arguments, 1).data());
    return numberResult(order);
}

// The check comes first and stops the call, so a missing file gives false and touch is not tried
// on it.
bool touchIfExists(const char* name) {
    return Base::fileExists(name) && Base::touch(name);
}

bool removeExistingFile(const char* name) {
    return Base::fileExists(name) && Base::removeFile(name);
}

// A folder that still has entries gives false and is left as it is.
bool removeEmptyDir(const char* name) {
    return Base::isDirEmpty(name) && Base::removeDirectory(name);
}

// Makes the folders the target needs before copying, and does not copy if that fails. It hides the
// system function of the same name here: Shell.copyFile uses this one, while Shell.copy goes
// straight to the system function.
bool copyFile(const char* source, const char* target) {
    return Base::mkdirFilePath(target) && Base::copyFile(source, target);
}

// The list function reports no failure, so the script gets an Array in every case, an empty one
// when no path was added.
template <void (*list)(const char*, Base::PathList&)>
TPointer<Variable> pathList(VariableFunction*, Variable*, VariableArray* arguments) {
    Base::PathList paths;
    list(text(arguments, 0).data(), paths);
    TPointer<Variable> array(VariableArray::newVariable());
    auto* elements = static_cast<VariableArray*>(array.get());
    for (std::uint32_t i = 0; i < paths.getLength(); ++i) {
        // Writing to index i extends the new Array, so three paths give elements 0 to 2 in the
        // order of the list.
        elements->index(i) = VariableString::newVariable(paths.at(i));
    }
    return array;
}

// Each element that is an Array gives one pair: its elements 0 and 1 as text. Reading element
// 1 of a one-element Array extends it, so its replacement is the text "undefined".
template <typename Unit, TString<Unit> (*convert)(Variable*)>
void replacementPairs(Variable* list, Base::ReplacementPairs<Unit>& pairs) {
    // Without an Array there are no pairs, but the caller still runs the replacement with the
    // empty list.
    if (!isVariable<VariableArray>(list)) {
        return;
    }
    auto* elements = static_cast<VariableArray*>(list);
    // Counts accepted pairs apart from i, so skipped elements leave no gap:
    // [["a","b"],5,["c","d"]] fills pairs 0 and 1, the second one when i is 2.
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < elements->length(); ++i) {
        Variable* element = elements->index(i).get();
        if (!isVariable<VariableArray>(element)) {
            continue;
        }
        auto* pair = static_cast<VariableArray*>(element);
        pairs.index(count).index(0) = convert(pair->index(0).get());
        pairs.index(count).index(1) = convert(pair->index(1).get());
        ++count;
    }
}

// Unit, convert and replace must agree on one unit width, as the pairs are converted to that width
// before the file is handled.
template <typename Unit, TString<Unit> (*convert)(Variable*),
          bool (*replace)(const char*, const char*, Base::ReplacementPairs<Unit>&, std::uint32_t)>
TPointer<Variable> fileReplaceText(VariableFunction*, Variable*, VariableArray* arguments) {
    Base::ReplacementPairs<Unit> pairs;
    replacementPairs<Unit, convert>(argument(arguments, 2), pairs);
    // A refused limit is passed as 0, so the replace function cannot tell it from a limit of 0
    // given by the script.
    const std::uint32_t lineMaxLength = acceptedCount(argument(arguments, 3)).value_or(0);
    return booleanResult(replace(text(arguments, 0).data(), text(arguments, 1).data(), pairs, lineMaxLength));
}

// The plain and the Utf8 names share the same instances and so behave alike. Unqualified names
// such as system, getenv and chdir mean the natives of this namespace, which hide the C library
// functions of those names; a name with Base:: is a system-layer function wrapped by a template.
const NativeBinding natives[] = {
    {"Shell.fileGetContents(file)", getContents<VariableString, String, readBytes>},
    {"Shell.fileGetContentsUtf8(file)", getContents<VariableString, String, readBytes>},
    {"Shell.fileGetContentsUtf16(file)", getContents<VariableUtf16, Utf16String, Base::fileGetContentsUtf16>},
    {"Shell.fileGetContentsUtf32(file)", getContents<VariableUtf32, Utf32String, Base::fileGetContentsUtf32>},
    {"Shell.filePutContents(file,text)", putContents<String, textOf, writeBytes>},
    {"Shell.filePutContentsUtf8(file,text)", putContents<String, textOf, writeBytes>},
    {"Shell.filePutContentsUtf16(file,text)", putContents<Utf16String, toUtf16, Base::filePutContentsUtf16>},
    {"Shell.filePutContentsUtf32(file,text)", putContents<Utf32String, toUtf32, Base::filePutContentsUtf32>},
    {"Shell.fileGetContentsBuffer(file)", fileGetContentsBuffer},
    {"Shell.filePutContentsBuffer(file,buffer)", filePutContentsBuffer},
    {"Shell.system(cmd)", system},
    {"Shell.getenv(name)", getenv},
    {"Shell.setenv(name,value)", setenv},
    {"Shell.fileExists(name)", onePath<Base::fileExists>},
    {"Shell.directoryExists(name)", onePath<Base::directoryExists>},
    {"Shell.chdir(path)", chdir},
    {"Shell.rmdir(path)", onePath<Base::removeDirectory>},
    {"Shell.mkdir(path)", onePath<Base::makeDirectory>},
    {"Shell.getcwd()", getcwd},
    {"Shell.copy(src,dst)", twoPaths<Base::copyFile>},
    {"Shell.rename(src,dst)", twoPaths<Base::rename>},
    {"Shell.remove(file)", onePath<Base::removeFile>},
    {"Shell.compareLastWriteTime(fileA,fileB)", compareLastWriteTime},
    {"Shell.touch(file)", onePath<Base::touch>},
    {"Shell.is(what)", is},
    {"Shell.getFileName(fileName)", pathPiece<Base::getFileName>},
    {"Shell.getFileExtension(fileName)", pathPiece<Base::getFileExtension>},
    {"Shell.getFileBasename(fileName)", pathPiece<Base::getFileBasename>},
    {"Shell.getFilePath(fileName)", pathPiece<Base::getFilePath>},
    {"Shell.getFilePathX(fileName)", pathPiece<Base::getFilePathX>},
    {"Shell.execute(cmd)", execute},
    {"Shell.executeHidden(cmd)", executeHidden},
    {"Shell.executeNoWait(cmd)", executeNoWait},
    {"Shell.executeHiddenNoWait(cmd)", executeHiddenNoWait},
    {"Shell.isProcessTerminated(id)", isProcessTerminated},
    {"Shell.terminateProcess(id,timeout)", terminateProcess},
    {"Shell.removeFile(file)", onePath<removeExistingFile>},
    {"Shell.removeEmptyDir(dir)", onePath<removeEmptyDir>},
    {"Shell.removeFileAndDirectoryIfEmpty(file)", onePath<Base::removeFileAndDirectoryIfEmpty>},
    {"Shell.touchIfExists(file)", onePath<touchIfExists>},
    {"Shell.isEnv(name,value)", isEnv},
    {"Shell.getFileList(path)", pathList<Base::getFileList>},
    {"Shell.getDirList(path)", pathList<Base::getDirList>},
    {"Shell.mkdirRecursively(path)", onePath<Base::mkdirRecursively>},
    {"Shell.removeEmptyDirRecursively(path)", onePath<Base::removeEmptyDirRecursively>},
    {"Shell.removeDirContentRecursively(path)", onePath<Base::removeDirContentRecursively>},
    {"Shell.removeDirRecursively(path)", onePath<Base::removeDirRecursively>},
    {"Shell.copyDirRecursively(source,target)", twoPaths<Base::copyDirRecursively>},
    {"Shell.removeFileRecursively(dir,file)", twoPaths<Base::removeFileRecursively>},
    {"Shell.copyFilesToDirectory(source,target)", twoPaths<Base::copyFilesToDirectory>},
    {"Shell.mkdirRecursivelyIfNotExists(path)", onePath<Base::mkdirRecursivelyIfNotExists>},
    {"Shell.mkdirFilePath(file)", onePath<Base::mkdirFilePath>},
    {"Shell.copyFile(source,target)", twoPaths<copyFile>},
    {"Shell.fileReplaceText(fileIn,fileOut,textInOut,lineMaxLength)",
     fileReplaceText<char, textOf, Base::fileReplaceText>},
    {"Shell.fileReplaceTextUtf16(fileIn,fileOut,textInOut,lineMaxLength)",
     fileReplaceText<unsigned short, toUtf16, Base::fileReplaceTextUtf16>},
    {"Shell.fileReplaceTextUtf32(fileIn,fileOut,textInOut,lineMaxLength)",
     fileReplaceText<unsigned int, toUtf32, Base::fileReplaceTextUtf32>},
};

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Shell");
    // The buffer natives create and test Buffer values, so that extension is required before they
    // can be called.
    executive->compileStringX("Script.requireExtension(\"Buffer\");");
    executive->compileStringX("Script.requireExtension(\"ShellFind\");");
    // Each native is bound as a member of Shell, so the object must exist before the binding. This
    // also replaces a global Shell defined earlier.
    executive->compileStringX("var Shell={};");
    bindNatives(executive, natives);
}

} // namespace Nuvra::Script::Extension::Shell
