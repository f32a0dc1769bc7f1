#pragma once

#include "script/runtime/value/prototype.hpp"
#include "script/runtime/value/symbol-list.hpp"

namespace Nuvra::Script {

// Ids of the built-in names and the holders whose objects built-in values inherit from.
class XContext : public Object {
public:
    TPointerX<Prototype> prototypeBoolean;
    TPointerX<Prototype> prototypeNumber;
    TPointerX<Prototype> prototypeString;
    TPointerX<Prototype> prototypeArray;
    TPointerX<Prototype> prototypeFunction;
    TPointerX<Prototype> prototypeObject;
    TPointerX<Prototype> prototypeAssociativeArray;
    TPointerX<Prototype> prototypeResource;
    TPointerX<Prototype> prototypeUtf16;
    TPointerX<Prototype> prototypeUtf32;

    Symbol symbolLength = 0;
    Symbol symbolPrototype = 0;
    Symbol symbolBoolean = 0;
    Symbol symbolNumber = 0;
    Symbol symbolString = 0;
    Symbol symbolArray = 0;
    Symbol symbolFunction = 0;
    Symbol symbolObject = 0;
    Symbol symbolAssociativeArray = 0;
    Symbol symbolResource = 0;
    Symbol symbolSize = 0;
    Symbol symbolUtf16 = 0;
    Symbol symbolUtf32 = 0;
    Symbol symbolToString = 0;
    Symbol symbolToNumber = 0;

    XContext();
    ~XContext();
    XContext(const XContext&) = delete;
    XContext& operator=(const XContext&) = delete;

    void init();
    void clear();
};

// Holder of one value of the thread: the global object or the shared undefined.
class XValueHolder : public Object {
public:
    TPointerX<Variable> value;

    XValueHolder() { value.setOwner(this); }
    XValueHolder(const XValueHolder&) = delete;
    XValueHolder& operator=(const XValueHolder&) = delete;
};

class XGlobalObject : public XValueHolder {};
// Holes and new members hold the undefined value itself rather than one made for them; the
// count keeps it, so that none of its many links has to look for a keeper when it goes. The
// thread's one null is kept beside it in the same way.
class XValueUndefined : public XValueHolder {
public:
    TPointer<Variable> counted;
    TPointerX<Variable> nullValue;
    TPointer<Variable> nullCounted;

    XValueUndefined() { nullValue.setOwner(this); }
};

XContext& getContext();
TPointerX<Variable>& getValueUndefined();
// The thread's one null, kept by a count like the shared undefined: a null literal pushes it
// instead of making a value that every object holding it must later drop.
TPointerX<Variable>& getValueNull();
TPointerX<Variable>& getGlobalObject();

TPointerX<Prototype>* getPrototypeString();
TPointerX<Prototype>* getPrototypeArray();
TPointerX<Prototype>* getPrototypeFunction();
TPointerX<Prototype>* getPrototypeObject();
TPointerX<Prototype>* getPrototypeAssociativeArray();
TPointerX<Prototype>* getPrototypeUtf16();
TPointerX<Prototype>* getPrototypeUtf32();

Symbol getSymbolLength();
Symbol getSymbolPrototype();
Symbol getSymbolSize();
Symbol getSymbolToString();

// Prepares the thread for a new run: empty symbol table (ids keep counting), a new shared
// undefined, a new global object and the built-in constructors.
void resetScriptContext();
// Drops what a run built.
void releaseScriptContext();

} // namespace Nuvra::Script
