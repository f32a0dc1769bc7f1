#pragma once

#include "script/runtime/value/managed.hpp"

#include <cstdint>
#include <string_view>

namespace Nuvra::Script {

class ExecutiveX_;
class InstructionContext;
class Variable;

// What the VM-level natives of the Script object share. They throw
// Zelo::Kor::Language::Error for a failure, which the machine raises as a script error at the call.

// Argument n of the native's own call; undefined when the call passed fewer.
TPointer<Variable> nativeArgument(InstructionContext& context, std::uint32_t n);

// A call that names a file, a text or an extension, with its further arguments read before
// the argument array takes the place of the call's own arguments.
struct NamedCall {
    String name;
    TPointer<Variable> third;
};

// The conventions of the natives that take an argument array: that array (or a new empty one)
// becomes the call's `arguments`, `this` is set to undefined when absent, and the first
// argument must be a String ("invalid arguments" otherwise).
NamedCall takeNamedCall(InstructionContext& context);

// Sets `this` when absent and reads the first two arguments, which must both be Strings.
void takeTwoTexts(InstructionContext& context, String& first, String& second);

// The name as given, then each include-path directory + "/" + name, in list order: the first
// regular file that exists.
bool findOnIncludePath(const ExecutiveX_& executive, const String& name, String& found);

// Throws head + name + "\"\n", as in "Unable to open \"%s\"\n".
[[noreturn]] void throwWithName(const char* head, const String& name);
// Throws "Unable to open \"%s\"\n" with the name.
[[noreturn]] void throwUnableToOpen(const String& name);
// Throws "Compile error in %s line %d column %d\n" with the place where the executive's last
// compilation stopped; the name is the source's.
[[noreturn]] void throwCompileError(const ExecutiveX_& executive, std::string_view name);

} // namespace Nuvra::Script
