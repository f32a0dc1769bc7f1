#include "script/library/convert-object.hpp"
#include "script/library/library-source.hpp"
#include "script/library/script-natives.hpp"
#include "script/library/string-core/array-join.hpp"
#include "script/library/string-core/text-prototype.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/executive/standard-library.hpp"

namespace Nuvra::Script {

namespace {

using Step = void (*)(ExecutiveX_* executive);

void errorSource(ExecutiveX_* executive) {
    compileLibrarySource(executive, "library/error.js");
}

void bindSource(ExecutiveX_* executive) {
    compileLibrarySource(executive, "library/function-bind.js");
}

void createSource(ExecutiveX_* executive) {
    compileLibrarySource(executive, "library/object-create.js");
}

void arrayPrototype(ExecutiveX_* executive) {
    executive->setFunction("Array.prototype.join(text)", arrayPrototypeJoin);
    compileLibrarySource(executive, "library/array-prototype.js");
}

} // namespace

// Nothing runs here: every step appends to the program, which runs them in this order when
// the executive starts it. Each step gets a record of its own, never listed to scripts.
void initStandardLibrary(ExecutiveX_* executive, ExecutiveExtension*) {
    const Step steps[] = {
        registerScriptObject,
        errorSource,
        bindSource,
        createSource,
        registerConvertObject,
        registerStringPrototype,
        arrayPrototype,
        registerUtf16Prototype,
        registerUtf32Prototype,
    };
    for (Step step : steps) {
        executive->pushExtension();
        step(executive);
    }
}

} // namespace Nuvra::Script
