#pragma once

#include "script/library/native-argument.hpp"
#include "script/runtime/executive/executive-extension.hpp"
#include "script/runtime/value/prototype.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-function.hpp"

#include <cstdint>
#include <optional>
#include <span>

// What every extension's entry and natives share.
namespace Nuvra::Script::Extension {

// The extension's name, "\r\n", then the notice block every built-in extension carries.
String extensionInfo(const char* name);

// The first step of every entry: names the record, sets its information text and lists it.
void nameExtension(ExecutiveExtension* record, const char* name);

// Argument n of a native; a missing one reads as undefined.
inline Variable* argument(VariableArray* arguments, std::uint32_t n) {
    return nativeArgument(arguments, n);
}

// Raises "invalid parameter": a `this` or an argument of another extension class.
[[noreturn]] void invalidParameter();

// The value as an object of the extension class T; "invalid parameter" when it is another.
template <typename T> T* requireClass(Variable* value) {
    if (!isVariable<T>(value)) {
        invalidParameter();
    }
    return static_cast<T*>(value);
}

// The thread's shared undefined: the result of a native that gives none.
TPointer<Variable> undefinedResult();

// A number standing for a count, size, position, index, seed or field value, truncated
// toward zero; NaN, the infinities and a set sign bit (-0 included) refuse it.
std::optional<double> acceptedNumber(Variable* value);
// The same as an unsigned 32-bit count; larger numbers saturate.
std::optional<std::uint32_t> acceptedCount(Variable* value);

// The prototype set-up of an extension class: a native constructor function defined as the
// global `name`, the thread context's symbol and prototype holder pointed at it, and `reset`,
// which must empty them again, left as the record's finalizer.
void defineClass(ExecutiveExtension* record, ExtensionFinalizer reset, const char* name,
                 NativeProcedure constructor, Symbol& symbol, TPointerX<Prototype>& prototype);

// A native and the signature it is bound under; an extension binds its table in order.
struct NativeBinding {
    const char* signature;
    NativeProcedure procedure;
};
void bindNatives(ExecutiveX_* executive, std::span<const NativeBinding> natives);

} // namespace Nuvra::Script::Extension
