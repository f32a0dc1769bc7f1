/*
 * Exercises functions as script values: native ones that wrap a C++ procedure, ones that stand for
 * compiled instructions, and natives that carry a data value. The tests build each kind and then
 * call it, read its properties, turn it to text or clone it. Text tests swap in fakeSource, which
 * answers from the shared fakeInstructions map, so a node's entry must be there before toString
 * needs it. Failures are checked by the name that errorOf returns.
 */
#include "script-thread.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-native-vm-function.hpp"
#include "script/runtime/value/variable-vm-function.hpp"

#include <cstdio>
#include <map>

using namespace Nuvra::Script;
using namespace Nuvra::Script::Testing;

namespace {

// Returns an array of its receiver and first argument, so the joined text shows that both were
// passed on: receiver "self" and argument 3 read as "self,3". Argument 0 is read without a check,
// so callers must pass at least one.
TPointer<Variable> echoThis(VariableFunction* function, Variable* thisValue, VariableArray* arguments) {
    EXPECT_EQ(function->super, nullptr);
    TPointer<VariableArray> result(VariableArray::newVariable());
    result->index(0) = thisValue;
    result->index(1) = arguments->index(0).get();
    return result;
}

// Stands in for the instruction records: each fake node has a source symbol and a position.
std::map<const void*, std::pair<Symbol, std::uint32_t>> fakeInstructions;

bool fakeSource(const InstructionNode* node, Symbol& sourceSymbol, std::uint32_t& position) {
    const auto found = fakeInstructions.find(static_cast<const void*>(node));
    if (found == fakeInstructions.end()) {
        return false;
    }
    sourceSymbol = found->second.first;
    position = found->second.second;
    return true;
}

// Makes an address that refers to no object, such as 4096 + 64 = 4160 for n = 1. It can serve as a
// map key but must not be dereferenced.
InstructionNode* fakeNode(int n) {
    return reinterpret_cast<InstructionNode*>(std::uintptr_t(0x1000 + 64 * n));
}

} // namespace

class Functions : public ScriptThread {};

TEST_F(Functions, NativeFunctionIsAnObjectThatRunsItsProcedure) {
    TPointer<VariableFunction> function(VariableFunction::newVariable(echoThis));
    EXPECT_EQ(textOf(function->getType()), "Function");
    EXPECT_EQ(textOf(function.get()), "Function");
    TPointer<Variable> self = text("self");
    TPointer<VariableArray> arguments(VariableArray::newVariable());
    arguments->index(0) = number(3).get();
    TPointer<Variable> result = function->functionApply(self.get(), arguments.get());
    EXPECT_EQ(textOf(result.get()), "self,3");

    Variable* prototype = function->operatorReference(getSymbolPrototype());
    EXPECT_EQ(textOf(prototype->getType()), "Object");
    Prototype* holder = nullptr;
    ASSERT_TRUE(function->getOwnPrototype(holder));
    EXPECT_EQ(holder->prototype.get(), prototype);

    // Puts call on the object that functions inherit from, so the reads below differ in whether
    // they climb the chain.
    Variable* functionPrototype = getContext().prototypeFunction->prototype.get();
    setProperty(functionPrototype, "call", number(1).get());
    EXPECT_EQ(function->operatorReference(symbol("call"))->toNumber(), 1);
    EXPECT_TRUE(function->operatorIndex(text("call").get())->isUndefined())
        << "element access skips the chain";
    EXPECT_TRUE(function->hasProperty(text("call").get()));
}

TEST_F(Functions, ScriptFunctionTextComesFromItsSource) {
    Nuvra::Script::setInstructionSource(fakeSource);
    const char* program = "var f = function(a) { return a; };";
    // A source symbol starting with @ carries the program text itself; the one starting with #
    // further down carries a file path.
    const Symbol memorySource = symbol((std::string("@") + program).c_str());
    // Position 16 is the opening parenthesis, just after the function keyword that starts at 8,
    // and 33 is one past the closing brace. The expected text therefore begins 8 characters before
    // the recorded start and is 25 characters long.
    fakeInstructions[static_cast<const void*>(fakeNode(1))] = {memorySource, 16};
    fakeInstructions[static_cast<const void*>(fakeNode(2))] = {memorySource, 33};
    TPointer<VariableVmFunction> function(VariableVmFunction::newVariable(fakeNode(1)));
    EXPECT_EQ(function->hintFlags, 127u);
    EXPECT_EQ(errorOf([&] { function->toString(); }), "toString") << "no end instruction yet";
    function->endPc = fakeNode(2);
    EXPECT_EQ(textOf(function.get()), "function(a) { return a; }");

    const std::string path = testing::TempDir() + "nuvra-function.js";
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(program, file);
    std::fclose(file);
    const Symbol fileSource = symbol(("#" + path).c_str());
    fakeInstructions[static_cast<const void*>(fakeNode(3))] = {fileSource, 16};
    fakeInstructions[static_cast<const void*>(fakeNode(4))] = {fileSource, 33};
    TPointer<VariableVmFunction> fromFile(VariableVmFunction::newVariable(fakeNode(3)));
    fromFile->endPc = fakeNode(4);
    EXPECT_EQ(textOf(fromFile.get()), "function(a) { return a; }");
    std::remove(path.c_str());
    // The earlier toString succeeded, yet this one fails once the file is removed, so the text is
    // not kept from the first call.
    EXPECT_EQ(errorOf([&] { fromFile->toString(); }), "toString") << "the source file is gone";
    fakeInstructions[static_cast<const void*>(fakeNode(4))] = {fileSource, 3000};
    // The source hook is set through a free function and not by the fixture, so the test takes its
    // fake out itself.
    Nuvra::Script::setInstructionSource(nullptr);
}

TEST_F(Functions, CallsWithoutAMachineAndVmNatives) {
    TPointer<VariableVmFunction> function(VariableVmFunction::newVariable());
    EXPECT_EQ(errorOf([&] { function->functionApply(nullptr, nullptr); }), "functionApply");
    TPointer<Variable> data = number(1);
    TPointer<VariableNativeVmFunction> native(VariableNativeVmFunction::newVariable(nullptr, data.get()));
    EXPECT_EQ(textOf(native->getType()), "Function");
    EXPECT_EQ(errorOf([&] { native->functionApply(nullptr, nullptr); }), "functionApply");
    EXPECT_EQ(errorOf([&] { native->operatorReference(1); }), "operatorReference");
    EXPECT_TRUE(isFunctionValue(native.get()));
    EXPECT_TRUE(isFunctionValue(function.get()));
    EXPECT_FALSE(isFunctionValue(data.get()));
}

TEST_F(Functions, CloneArrivesAsAPlainObject) {
    TPointer<VariableFunction> function(VariableFunction::newVariable(echoThis));
    setProperty(function.get(), "x", number(5).get());
    TPointer<Variable> copy(function->clone(getSymbolList()));
    EXPECT_TRUE(isVariable<VariableObject>(copy.get()));
    EXPECT_EQ(copy->operatorReference(symbol("x"))->toNumber(), 5);
    // The property x came along but the procedure did not, so the copy refuses a call.
    EXPECT_EQ(errorOf([&] { copy->functionApply(nullptr, nullptr); }), "functionApply");
}
