#pragma once

#include "script/extensions/extension-class.hpp"
#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script::Extension {

// The slots that values of an extension class share, for a Context that names the class in
// `className`: the value's text and type name are the class's name, members come from the
// class's prototype in the calling thread, and a value is true.
template <typename Context> class TClassVariable : public Variable {
public:
    bool toBoolean() override { return true; }
    String toString() override { return String(Context::className); }
    String getType() override { return String(Context::className); }
    Variable* operatorReference(Symbol symbol) override { return threadSingleton<Context>().member(symbol); }
    Variable* instancePrototype() override { return threadSingleton<Context>().prototypeOf(); }
};

} // namespace Nuvra::Script::Extension
