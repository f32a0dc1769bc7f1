#pragma once

#include "script/runtime/value/managed.hpp"

namespace Nuvra::Script {

class ExecutiveX_;
class InstructionContext;
class Variable;

// The library file an extension name stands for: the name's folder part, then "nvx-" and its
// base name in ASCII lower case, then ".so" ("lib\\Foo" gives "lib/nvx-foo.so").
String extensionLibraryName(const String& name);

// Loads a library file and finds a symbol in it; null when the file does not load or lacks the
// symbol. A library whose symbol was found stays loaded until the process ends: what its code
// binds points into it.
void* loadLibrarySymbol(const char* path, const char* symbol);

// The VM-level natives of extension loading. Each reads its arguments from its own call and
// raises its failures as script errors at the call.
// Script.requireExtension(name, arguments): from a library file, else from the built-in list.
void requireExtension(InstructionContext& context, Variable* data);
// Script.requireInternalExtension(name, arguments): from the built-in list only.
void requireInternalExtension(InstructionContext& context, Variable* data);
// Script.getExtensionList(): the loaded extensions, newest first.
void getExtensionList(InstructionContext& context, Variable* data);

// Binds the three natives above, in that order, under their names on `Script`.
void registerExtensionNatives(ExecutiveX_* executive);

} // namespace Nuvra::Script
