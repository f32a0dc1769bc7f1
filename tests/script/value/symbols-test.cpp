/*
 * Checks how names become numeric ids in a table kept per thread, and how a script context sets up
 * the constructors and prototypes reached through the global object. The Symbols tests expect
 * exact ids, so they run on threads of their own, where no earlier name has taken a number. The
 * Context tests run on the test thread under the ScriptThread fixture and call constructors
 * through callGlobal.
 */
#include "script-thread.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/variable-function.hpp"

#include <cmath>
#include <set>
#include <thread>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;

namespace {

// Runs a body on a thread of its own, so its symbol table starts empty.
template <typename Body> void onFreshThread(Body body) {
    // Joining at once keeps the caller waiting until the body is done. An exception that leaves
    // the body ends the process, so bodies catch what they expect to be thrown.
    std::thread(body).join();
}

// Looks the function up by name on the global object and applies it with undefined as this.
// Arguments are raw pointers: a temporary such as text("ab") lives until the end of the calling
// expression, which covers the call.
TPointer<Variable> callGlobal(const char* name, std::initializer_list<Variable*> arguments) {
    Variable* function = getGlobalObject()->operatorReference(symbol(name));
    TPointer<VariableArray> list(VariableArray::newVariable());
    std::uint32_t i = 0;
    for (Variable* argument : arguments) {
        list->index(i++) = argument;
    }
    TPointer<Variable> self(Variable::newVariable());
    return function->functionApply(self.get(), list.get());
}

} // namespace

TEST(Symbols, IdsCountFromOneAndAreNeverReused) {
    onFreshThread([] {
        EXPECT_EQ(getSymbol(String("first")), 1u);
        EXPECT_EQ(getSymbol(String("second")), 2u);
        EXPECT_EQ(getSymbol(String("first")), 1u);
        // Still 2: asking for "first" again found the existing id and used up no new one.
        EXPECT_EQ(getSymbolList().getLastSymbol(), 2u);
        EXPECT_EQ(getSymbol(String("")), 3u) << "the empty text is a name";
        EXPECT_EQ(getSymbol(String("a\0b", 3)), 4u);
        EXPECT_EQ(getSymbol(String("a\0c", 3)), 5u) << "names differ after an embedded zero byte";
        // The expected text needs its length as well, or it would end at the zero byte.
        EXPECT_EQ(textOf(getSymbolMirror(4)), std::string("a\0b", 3));
    });
}

TEST(Symbols, BuiltInNamesComeFirstAndResetKeepsCounting) {
    onFreshThread([] {
        resetScriptContext();
        const XContext& context = getContext();
        // These numbers pin the order in which the context registers its names. A new built-in
        // name placed ahead of one of them shifts it.
        EXPECT_EQ(context.symbolLength, 1u);
        EXPECT_EQ(context.symbolPrototype, 2u);
        EXPECT_EQ(context.symbolToString, 14u);
        EXPECT_EQ(context.symbolToNumber, 15u);
        const Symbol old = getSymbol(String("old"));
        resetScriptContext();
        // The length name gets its id first, so if it lies above old, the names registered after
        // it do too.
        EXPECT_GT(getContext().symbolLength, old) << "ids after a reset lie above every earlier id";
        try {
            getSymbolMirror(old);
            ADD_FAILURE() << "an id from before the reset must be unknown";
        } catch (const Zelo::Kor::Language::Error& error) {
            EXPECT_EQ(textOf(error.getMessage()), "getSymbolMirror");
        }
        // No fixture runs on this thread, so the body releases its context itself.
        releaseScriptContext();
    });
}

class Context : public ScriptThread {};

TEST_F(Context, ConstructorsAndTheirPrototypes) {
    EXPECT_EQ(textOf(callGlobal("String", {}).get()), "undefined");
    // A missing argument acts like undefined, which converts to NaN, not 0.
    EXPECT_TRUE(std::isnan(callGlobal("Number", {}).get()->toNumber()));
    EXPECT_EQ(textOf(callGlobal("Boolean", {}).get()), "false");
    EXPECT_EQ(callGlobal("Number", {text(" 12").get()})->toNumber(), 12);
    TPointer<Variable> array = callGlobal("Array", {number(1).get(), number(2).get()});
    // The arguments are ignored: the new array is empty, with neither the elements 1 and 2 nor a
    // length taken from them.
    EXPECT_EQ(static_cast<VariableArray*>(array.get())->length(), 0u);
    EXPECT_TRUE(callGlobal("Function", {number(1).get()})->isUndefined());
    EXPECT_TRUE(callGlobal("Resource", {}).get()->isUndefined());
    EXPECT_EQ(textOf(callGlobal("Utf16", {text("ab").get()})->getType()), "Utf16");
    EXPECT_EQ(textOf(callGlobal("Utf32", {text("ab").get()})->getType()), "Utf32");
    EXPECT_EQ(textOf(callGlobal("AssociativeArray", {})->getType()), "AssociativeArray");

    // A set, so a prototype shared by two constructors would leave fewer than ten entries.
    std::set<Variable*> prototypes;
    for (const char* name : {"Boolean", "Number", "String", "Array", "Function", "Object", "AssociativeArray",
                             "Resource", "Utf16", "Utf32"}) {
        Variable* constructor = getGlobalObject()->operatorReference(symbol(name));
        Variable* prototype = constructor->operatorReference(getSymbolPrototype());
        EXPECT_EQ(textOf(prototype->getType()), "Object") << name;
        EXPECT_TRUE(static_cast<VariableObject*>(prototype)->properties.empty()) << name;
        prototypes.insert(prototype);
    }
    EXPECT_EQ(prototypes.size(), 10u);
    Variable* stringPrototype =
        getGlobalObject()->operatorReference(symbol("String"))->operatorReference(getSymbolPrototype());
    // Added through the script-visible constructor and then found on a fresh text, which shows
    // that lookups use this same prototype object.
    setProperty(stringPrototype, "greeting", text("hi").get());
    EXPECT_EQ(textOf(text("any")->operatorReference(symbol("greeting"))), "hi");
}
