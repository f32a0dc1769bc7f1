/*
 * Binds the type tests, comparisons, stack-trace text, include path and source stripping that
 * scripts call as members of Script. Each native has the same shape: it reads its arguments
 * through nativeArgument, which gives undefined for a missing one, and returns a counted value.
 * The tests are plain C++ predicates that one template turns into natives, listed in a table; the
 * others are written out by hand. registerScriptObject creates the script object first, then hangs
 * the natives on it, and compiles the library source last. Only setIncludePath needs the executive
 * at call time, and it finds it in its own function value.
 */
#include "script/library/script-natives.hpp"

#include "base/language/error.hpp"
#include "script/library/extension-loading.hpp"
#include "script/library/library-source.hpp"
#include "script/library/native-argument.hpp"
#include "script/library/script-vm-natives.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-associative-array.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-resource.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/variable-stack-trace.hpp"

#include <cmath>
#include <limits>

namespace Nuvra::Script {

namespace {

using Zelo::Kor::Language::Error;

TPointer<Variable> newBoolean(bool value) {
    return TPointer<Variable>(VariableBoolean::newVariable(value));
}

// Undefined is a value of the base class itself, so this relies on isVariable matching the exact
// class. A match that also took derived classes would make every value undefined.
bool isUndefinedValue(Variable* x) {
    return isVariable<Variable>(x);
}
bool isNullValue(Variable* x) {
    return isVariable<VariableNull>(x);
}
bool isNilValue(Variable* x) {
    return isUndefinedValue(x) || isNullValue(x);
}
// Like the three tests after it, this converts with toNumber first, so it judges the converted
// number and not the class of the value.
bool isNaNValue(Variable* x) {
    return std::isnan(x->toNumber());
}
bool isFiniteValue(Variable* x) {
    return std::isfinite(x->toNumber());
}
bool isInfiniteValue(Variable* x) {
    return std::isinf(x->toNumber());
}
// Reads the sign bit and not x < 0, so -0.0 gives true as well.
bool hasSignBit(Variable* x) {
    return std::signbit(x->toNumber());
}
bool isFunctionTest(Variable* x) {
    return isFunctionValue(x);
}
// Every function value but a compiled script function runs native code.
bool isNativeFunctionValue(Variable* x) {
    return isFunctionValue(x) && !isVariable<VariableVmFunction>(x);
}
bool isDefinedValue(Variable* x) {
    return !isUndefinedValue(x);
}
template <typename T> bool isOfClass(Variable* x) {
    return isVariable<T>(x);
}

// Test is a template argument, not a captured value, so each instantiation is an ordinary function
// that fits a NativeProcedure and can stand in a constexpr table. A call without arguments tests
// undefined: Script.isUndefined() is true and Script.isDefined() is false.
template <bool (*Test)(Variable*)>
TPointer<Variable> typeTest(VariableFunction*, Variable*, VariableArray* arguments) {
    return newBoolean(Test(nativeArgument(arguments, 0)));
}

// The signature is passed to setFunction as it stands, so it must carry the Script. prefix and the
// parameter list.
struct NativeBinding {
    const char* signature;
    NativeProcedure procedure;
};

// Bound from top to bottom by registerScriptObject; a new type test needs only a predicate and a
// row here.
constexpr NativeBinding typeTests[] = {
    {"Script.isUndefined(x)", typeTest<isUndefinedValue>},
    {"Script.isNull(x)", typeTest<isNullValue>},
    {"Script.isNil(x)", typeTest<isNilValue>},
    {"Script.isNaN(x)", typeTest<isNaNValue>},
    {"Script.isFinite(x)", typeTest<isFiniteValue>},
    {"Script.isInfinite(x)", typeTest<isInfiniteValue>},
    {"Script.signBit(x)", typeTest<hasSignBit>},
    {"Script.isBoolean(x)", typeTest<isOfClass<VariableBoolean>>},
    {"Script.isNumber(x)", typeTest<isOfClass<VariableNumber>>},
    {"Script.isString(x)", typeTest<isOfClass<VariableString>>},
    {"Script.isArray(x)", typeTest<isOfClass<VariableArray>>},
    {"Script.isResource(x)", typeTest<isOfClass<VariableResource>>},
    {"Script.isAssociativeArray(x)", typeTest<isOfClass<VariableAssociativeArray>>},
    {"Script.isFunction(x)", typeTest<isFunctionTest>},
    {"Script.isNativeFunction(x)", typeTest<isNativeFunctionValue>},
    {"Script.isObject(x)", typeTest<isOfClass<VariableObject>>},
    {"Script.isDefined(x)", typeTest<isDefinedValue>},
    {"Script.isStackTrace(x)", typeTest<isOfClass<VariableStackTrace>>},
};

// Truncated toward zero; NaN and negative levels ask for every entry, as does anything past
// the 32-bit range.
std::uint32_t traceLevel(double level) {
    constexpr auto all = std::numeric_limits<std::uint32_t>::max();
    const double whole = std::trunc(level);
    // The range check must come before the conversion to an index. A level of 2.9 becomes 2, and
    // -1 gives all; -0.5 truncates to -0.0, which is not below zero, so it does not ask for all.
    if (std::isnan(whole) || whole < 0 || whole >= 4294967296.0) {
        return all;
    }
    return truncateToIndex(whole);
}

TPointer<Variable> stackTraceWithLevel(VariableFunction*, Variable*, VariableArray* arguments) {
    Variable* trace = nativeArgument(arguments, 0);
    // The cast below is valid only for this class, so anything else, a missing argument included,
    // throws before the level is read.
    if (!isVariable<VariableStackTrace>(trace)) {
        throw Error("invalid arguments");
    }
    const std::uint32_t level = traceLevel(nativeArgument(arguments, 1)->toNumber());
    const String text = stackTraceToString(static_cast<VariableStackTrace*>(trace)->trace.get(), level);
    return TPointer<Variable>(VariableString::newVariable(text));
}

// Adds one entry at the end of the executive's include path and keeps the earlier ones; the result
// is true on every return. The cast relies on the function having been bound with the executive as
// its super.
TPointer<Variable> setIncludePath(VariableFunction* function, Variable*, VariableArray* arguments) {
    auto* executive = static_cast<ExecutiveX_*>(function->super);
    executive->includePath.pushLast(nativeArgument(arguments, 0)->toString());
    return newBoolean(true);
}

TPointer<Variable> getPrototypeOf(VariableFunction*, Variable*, VariableArray* arguments) {
    Variable* prototype = nativeArgument(arguments, 0)->instancePrototype();
    // A value without a prototype gives undefined, so the result is not a null pointer.
    return TPointer<Variable>(prototype != nullptr ? prototype : getValueUndefined().get());
}

// Errors raised inside the function then report no place in its source.
TPointer<Variable> protectSource(VariableFunction*, Variable*, VariableArray* arguments) {
    Variable* value = nativeArgument(arguments, 0);
    if (isVariable<VariableVmFunction>(value)) {
        auto* function = static_cast<VariableVmFunction*>(value);
        // Clears the source symbol and position of each instruction from entryPc up to and
        // including endPc. Other values, native functions among them, are left as they are, and
        // the call still returns undefined.
        for (InstructionNode* node = function->entryPc; node != nullptr; node = node->next) {
            node->value.sourceSymbol = 0;
            node->value.position = 0;
            node->value.line = 0;
            node->value.column = 0;
            // Tested after the clearing, so the end instruction is cleared too, while nodes linked
            // behind it keep their places.
            if (node == function->endPc) {
                break;
            }
        }
    }
    return TPointer<Variable>(getValueUndefined().get());
}

TPointer<Variable> compare(VariableFunction*, Variable*, VariableArray* arguments) {
    const int order = Variable::compare(nativeArgument(arguments, 0), nativeArgument(arguments, 1));
    return TPointer<Variable>(VariableNumber::newVariable(order));
}

TPointer<Variable> reverseCompare(VariableFunction*, Variable*, VariableArray* arguments) {
    const int order = Variable::compare(nativeArgument(arguments, 0), nativeArgument(arguments, 1));
    // Zero is kept apart because negating 0.0 gives -0.0, for which Script.signBit is true.
    // Converting to double before negating also avoids integer overflow for the lowest int.
    return TPointer<Variable>(VariableNumber::newVariable(order == 0 ? 0.0 : -static_cast<double>(order)));
}

} // namespace

void registerScriptObject(ExecutiveX_* executive) {
    // Must run before the bindings, as each of them names a member of Script.
    executive->compileStringX("var Script={};");
    for (const NativeBinding& binding : typeTests) {
        executive->setFunction(binding.signature, binding.procedure);
    }
    executive->setFunction("Script.stackTraceWithLevel(x,level)", stackTraceWithLevel);
    registerIncludeNatives(executive);
    registerExtensionNatives(executive);
    // The executive passed here is what setIncludePath reads back from function->super; the plain
    // natives bound in this function ignore their function argument.
    executive->setFunctionWithSuper("Script.setIncludePath(path)", setIncludePath, executive);
    executive->setFunction("Script.getPrototypeOf(x)", getPrototypeOf);
    executive->setFunction("Script.protectSource(fn)", protectSource);
    executive->setFunction("Script.compare(a,b)", compare);
    executive->setFunction("Script.reverseCompare(a,b)", reverseCompare);
    registerFunctionFromNatives(executive);
    compileLibrarySource(executive, "library/script-object.js");
}

} // namespace Nuvra::Script
