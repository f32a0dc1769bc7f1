/*
 * Sets up and tears down what a script run shares on its thread: the undefined and null values,
 * the global object, the ids of the built-in names and the prototype holders of the built-in
 * types. Two constant tables drive the context's part of this, so setup and clearing walk the same
 * entries. resetScriptContext() has to run before the getters give usable values, and
 * releaseScriptContext() empties them again. The state sits in thread singletons, so a reference
 * from a getter belongs to the calling thread.
 */
#include "script/runtime/value/script-context.hpp"

#include "script/runtime/value/thread-singleton.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-associative-array.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-utf.hpp"

#include <array>

namespace Nuvra::Script {

namespace {

// index() fills a missing slot with the shared undefined, so a constructor called without
// arguments converts undefined instead of meeting a null; the argument array gains a slot 0 by it.
Variable* argument0(VariableArray* arguments) {
    return arguments->index(0).get();
}

TPointer<Variable> constructBoolean(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableBoolean::newVariable(argument0(arguments)->toBoolean()));
}

TPointer<Variable> constructNumber(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableNumber::newVariable(argument0(arguments)->toNumber()));
}

TPointer<Variable> constructString(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableString::newVariable(argument0(arguments)->toString()));
}

TPointer<Variable> constructArray(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableArray::newVariable());
}

TPointer<Variable> constructUndefined(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(getValueUndefined().get());
}

// Hands back the `this` it was called with, so the new object has to be made by the caller.
TPointer<Variable> constructObject(VariableFunction*, Variable* thisValue, VariableArray*) {
    return TPointer<Variable>(thisValue);
}

TPointer<Variable> constructAssociativeArray(VariableFunction*, Variable*, VariableArray*) {
    return TPointer<Variable>(VariableAssociativeArray::newVariable());
}

TPointer<Variable> constructUtf16(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableUtf16::newVariable(toUtf16(argument0(arguments))));
}

TPointer<Variable> constructUtf32(VariableFunction*, Variable*, VariableArray* arguments) {
    return TPointer<Variable>(VariableUtf32::newVariable(toUtf32(argument0(arguments))));
}

// Holds member pointers rather than addresses, because each thread has its own XContext and one
// constant table must serve them all.
struct BuiltIn {
    TPointerX<Prototype> XContext::*holder;
    Symbol XContext::*symbol;
    NativeProcedure constructor;
};

// A symbol listed here must also stand in builtInNames, or its id stays 0 and init() registers the
// constructor under 0. The array's size has to match its rows: surplus elements would hold null
// member pointers.
constexpr std::array<BuiltIn, 10> builtIns{{
    {&XContext::prototypeBoolean, &XContext::symbolBoolean, constructBoolean},
    {&XContext::prototypeNumber, &XContext::symbolNumber, constructNumber},
    {&XContext::prototypeString, &XContext::symbolString, constructString},
    {&XContext::prototypeArray, &XContext::symbolArray, constructArray},
    {&XContext::prototypeFunction, &XContext::symbolFunction, constructUndefined},
    {&XContext::prototypeObject, &XContext::symbolObject, constructObject},
    {&XContext::prototypeAssociativeArray, &XContext::symbolAssociativeArray, constructAssociativeArray},
    {&XContext::prototypeResource, &XContext::symbolResource, constructUndefined},
    {&XContext::prototypeUtf16, &XContext::symbolUtf16, constructUtf16},
    {&XContext::prototypeUtf32, &XContext::symbolUtf32, constructUtf32},
}};

constexpr std::array<std::pair<Symbol XContext::*, const char*>, 15> builtInNames{{
    {&XContext::symbolLength, "length"},
    {&XContext::symbolPrototype, "prototype"},
    {&XContext::symbolBoolean, "Boolean"},
    {&XContext::symbolNumber, "Number"},
    {&XContext::symbolString, "String"},
    {&XContext::symbolArray, "Array"},
    {&XContext::symbolFunction, "Function"},
    {&XContext::symbolObject, "Object"},
    {&XContext::symbolAssociativeArray, "AssociativeArray"},
    {&XContext::symbolResource, "Resource"},
    {&XContext::symbolSize, "size"},
    {&XContext::symbolUtf16, "Utf16"},
    {&XContext::symbolUtf32, "Utf32"},
    {&XContext::symbolToString, "toString"},
    {&XContext::symbolToNumber, "toNumber"},
}};

XValueUndefined& undefinedHolder() {
    return threadSingleton<XValueUndefined>();
}
XValueHolder& globalHolder() {
    return threadSingleton<XGlobalObject>();
}

} // namespace

XContext::XContext() {
    for (const BuiltIn& builtIn : builtIns) {
        (this->*builtIn.holder).setOwner(this);
    }
}

XContext::~XContext() {
    clear();
}

// Needs the global object to exist already. Names come first because the last loop uses their ids
// as property keys. On a thread that has interned nothing yet, `length` gets id 1 and `toNumber`
// id 15.
void XContext::init() {
    for (const auto& [member, name] : builtInNames) {
        this->*member = getSymbol(String(name));
    }
    // Gives every holder a prototype before the first constructor is made, so that code called
    // from the next loop finds none of them null.
    for (const BuiltIn& builtIn : builtIns) {
        this->*builtIn.holder = Prototype::newPrototype();
    }
    Variable* global = getGlobalObject().get();
    for (const BuiltIn& builtIn : builtIns) {
        VariableFunction* constructor = VariableFunction::newVariable(builtIn.constructor);
        global->operatorReferenceOwnProperty(this->*builtIn.symbol) = constructor;
        // Context and constructor now share one Prototype, which replaces the one from the loop
        // above: reassigning the `prototype` of Array therefore also changes what built-in arrays
        // inherit from.
        this->*builtIn.holder = constructor->prototype.get();
    }
}

void XContext::clear() {
    for (const BuiltIn& builtIn : builtIns) {
        (this->*builtIn.holder).reset();
    }
    // The table hands out ids from 1 upwards, so a cleared field matches no interned name.
    for (const auto& [member, name] : builtInNames) {
        this->*member = 0;
    }
}

XContext& getContext() {
    return threadSingleton<XContext>();
}
TPointerX<Variable>& getValueUndefined() {
    return undefinedHolder().value;
}
TPointerX<Variable>& getValueNull() {
    return undefinedHolder().nullValue;
}
TPointerX<Variable>& getGlobalObject() {
    return globalHolder().value;
}

TPointerX<Prototype>* getPrototypeString() {
    return &getContext().prototypeString;
}
TPointerX<Prototype>* getPrototypeArray() {
    return &getContext().prototypeArray;
}
TPointerX<Prototype>* getPrototypeFunction() {
    return &getContext().prototypeFunction;
}
TPointerX<Prototype>* getPrototypeObject() {
    return &getContext().prototypeObject;
}
TPointerX<Prototype>* getPrototypeAssociativeArray() {
    return &getContext().prototypeAssociativeArray;
}
TPointerX<Prototype>* getPrototypeUtf16() {
    return &getContext().prototypeUtf16;
}
TPointerX<Prototype>* getPrototypeUtf32() {
    return &getContext().prototypeUtf32;
}

Symbol getSymbolLength() {
    return getContext().symbolLength;
}
Symbol getSymbolPrototype() {
    return getContext().symbolPrototype;
}
Symbol getSymbolSize() {
    return getContext().symbolSize;
}
Symbol getSymbolToString() {
    return getContext().symbolToString;
}

// The name table is emptied first, since init() interns the built-in names and a later clear would
// leave their ids without texts. init() comes last because it stores the constructors in the new
// global object.
void resetScriptContext() {
    getSymbolList().clear();
    undefinedHolder().value = Variable::newVariable();
    undefinedHolder().counted = undefinedHolder().value.get();
    undefinedHolder().nullValue = VariableNull::newVariable();
    undefinedHolder().nullCounted = undefinedHolder().nullValue.get();
    globalHolder().value = VariableObject::newVariable();
    getContext().init();
}

// The context and the global object go before undefined and null, so that their links to those two
// are dropped while the counts still keep them.
void releaseScriptContext() {
    getContext().clear();
    globalHolder().value.reset();
    undefinedHolder().value.reset();
    undefinedHolder().counted.reset();
    undefinedHolder().nullValue.reset();
    undefinedHolder().nullCounted.reset();
    getSymbolList().clear();
}

} // namespace Nuvra::Script
