/*
 * Gives the natives that work on the machine's context a common way to read arguments, find files
 * and report failures. takeNamedCall and takeTwoTexts read the current function frame and may
 * change its `this` and arguments. findOnIncludePath looks a name up on disk, and the throw
 * helpers build the messages with which a native ends. Failures leave as Error exceptions, not as
 * return values.
 */
#include "script/library/vm-native-call.hpp"

#include "base/language/error.hpp"
#include "base/system/shell-file.hpp"
#include "script/library/native-argument.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-string.hpp"

#include <string>

namespace Nuvra::Script {

namespace {

using Zelo::Kor::Language::Error;

constexpr const char* invalidArguments = "invalid arguments";

// Only a missing `this` is replaced; one that the call supplied stays as it is.
void ensureThis(InstructionContext& context) {
    ExecutiveContextFunction& function = context.currentFunction();
    if (function.thisObject.isNull()) {
        function.thisObject = Variable::newVariable();
    }
}

// No conversion takes place: a number is refused, although it has a toString of its own.
String requireText(Variable* value) {
    if (!isVariable<VariableString>(value)) {
        throw Error(invalidArguments);
    }
    return value->toString();
}

} // namespace

TPointer<Variable> nativeArgument(InstructionContext& context, std::uint32_t n) {
    return TPointer<Variable>(nativeArgument(context.currentFunction().arguments.get(), n));
}

NamedCall takeNamedCall(InstructionContext& context) {
    // All three arguments are held before the frame's array is replaced below, since that may
    // release the old array and whatever only it kept alive.
    const TPointer<Variable> first = nativeArgument(context, 0);
    const TPointer<Variable> second = nativeArgument(context, 1);
    NamedCall call;
    call.third = nativeArgument(context, 2);
    ExecutiveContextFunction& function = context.currentFunction();
    if (isVariable<VariableArray>(second.get())) {
        function.arguments = static_cast<VariableArray*>(second.get());
    } else {
        // Any second argument that is not an array, a missing one included, counts as no further
        // arguments.
        function.arguments = VariableArray::newVariable();
    }
    ensureThis(context);
    call.name = requireText(first.get());
    return call;
}

void takeTwoTexts(InstructionContext& context, String& first, String& second) {
    ensureThis(context);
    const TPointer<Variable> a = nativeArgument(context, 0);
    const TPointer<Variable> b = nativeArgument(context, 1);
    // `first` is already written when the second argument turns out not to be a String.
    first = requireText(a.get());
    second = requireText(b.get());
}

bool findOnIncludePath(const ExecutiveX_& executive, const String& name, String& found) {
    // The name as given wins over the include path. With the directory "lib", the name "a.js" is
    // tried as "a.js" and then as "lib/a.js". `found` is left untouched when nothing matches.
    if (Zelo::Kor::System::Shell::fileExists(name.data())) {
        found = name;
        return true;
    }
    for (auto* node = executive.includePath.getHead(); node != nullptr; node = node->next) {
        String candidate(node->value);
        candidate += "/";
        candidate += name;
        if (Zelo::Kor::System::Shell::fileExists(candidate.data())) {
            found = candidate;
            return true;
        }
    }
    return false;
}

// The head must bring the opening quote, because only the closing one is added here.
void throwWithName(const char* head, const String& name) {
    String message(head);
    message += name;
    message += "\"\n";
    throw Error(message);
}

void throwUnableToOpen(const String& name) {
    throwWithName("Unable to open \"", name);
}

void throwCompileError(const ExecutiveX_& executive, std::string_view name) {
    String message("Compile error in ");
    // The view need not end in NUL, so it is appended by its length.
    message.append(name.data(), static_cast<std::uint32_t>(name.size()));
    message += " line ";
    message += std::to_string(executive.compileLine).c_str();
    message += " column ";
    message += std::to_string(executive.compileColumn).c_str();
    message += "\n";
    throw Error(message);
}

} // namespace Nuvra::Script
