/*
 * Checks how native functions and functions given as source are bound to names in the executive.
 * Binding only appends instructions to the program; the function is stored under its name when the
 * program runs. Some tests therefore compare the appended instructions without running them, and
 * others initialise the executive with a callback that binds functions and then call them from
 * scripts. The shared executive has to be initialised before a test binds anything or reads the
 * program.
 */
#include "executive-fixture.hpp"

#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/call-procedures.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

namespace ExecutiveTest {
namespace {

// The result depends on the argument count, so a call with two arguments gives 42 and shows that
// the arguments arrived.
TPointer<Variable> answer(VariableFunction*, Variable*, VariableArray* arguments) {
    return VariableNumber::newVariable(40 + arguments->length());
}

TPointer<Variable> fail(VariableFunction*, Variable*, VariableArray*) {
    throw Zelo::Kor::Language::Error("native failure");
}

// super is an untyped pointer handed over at binding; it must really point to text ending in zero.
TPointer<Variable> superText(VariableFunction* function, Variable*, VariableArray*) {
    return VariableString::newVariable(static_cast<const char*>(function->super));
}

// Only its address is needed, since the test that binds it does not run the program.
void nativeVm(InstructionContext&, Variable*) {}

// The cast is unchecked, so the node's operand must be a symbol, as it is for the name parts of a
// path.
std::string symbolText(const InstructionNode* node) {
    return textOf(getSymbolMirror(static_cast<VariableSymbol*>(node->value.operand.get())->value));
}

// The instructions appended by one binding, starting after the given node.
struct Appended {
    std::vector<std::uint32_t> kinds;
    // Points into the live program, which owns the node, while kinds is a copy.
    InstructionNode* first;
};

template <typename Bind> Appended appendedBy(Bind&& bind) {
    ExecutiveX_& executive = getExecutive();
    // The tail is taken before binding, so its successor is the first appended node. The program
    // must not be empty, or there would be no tail to follow.
    InstructionNode* before = executive.getProgram()->getTail();
    bind(executive);
    return {kindsOf(before->next), before->next};
}

TEST(Binding, NativeFunctionPathBecomesReferenceAndStore) {
    inScriptThread([] {
        initExecutive(0, nullptr, nullptr);
        // A path gives one instruction for each name and then the store; the parameter list adds
        // none. A single name, as in print, uses another kind than the first name of a longer
        // path.
        const Appended three = appendedBy([](ExecutiveX_& e) { e.setFunction("A.b.c(x, y)", answer); });
        EXPECT_EQ(three.kinds, (std::vector<std::uint32_t>{4, 46, 78, 0}));
        EXPECT_EQ(symbolText(three.first), "A");
        EXPECT_EQ(symbolText(three.first->next), "b");
        EXPECT_EQ(symbolText(three.first->next->next), "c");
        InstructionNode* store = three.first->next->next->next;
        EXPECT_EQ(store->value.procedure, instructionStoreOperand);
        EXPECT_TRUE(isVariable<VariableFunction>(store->value.operand.get()));

        const Appended one = appendedBy([](ExecutiveX_& e) { e.setFunction("print(text)", answer); });
        EXPECT_EQ(one.kinds, (std::vector<std::uint32_t>{77, 0}));
        EXPECT_EQ(symbolText(one.first), "print");
    });
}

TEST(Binding, RefusesWhatCannotBeBound) {
    inScriptThread([] {
        initExecutive(0, nullptr, nullptr);
        ExecutiveX_& executive = getExecutive();
        // Taken before the refused calls, so the check at the end shows that none of them left
        // part of a binding behind, such as the A of "A..b".
        const std::size_t length = programLength(executive);
        EXPECT_EQ(errorOf([&] { executive.setFunctionObject("f", VariableVmFunction::newVariable()); }),
                  "setFunction require native function");
        EXPECT_EQ(errorOf([&] { executive.setFunction("A..b", answer); }), "invalid function name");
        EXPECT_EQ(errorOf([&] { executive.setFunctionObject("f", nullptr); }), "setFunction require a value");
        EXPECT_EQ(errorOf([&] { executive.setNativeVmFunction("f", nullptr, nullptr); }),
                  "setNativeVmFunction require a procedure");
        EXPECT_EQ(programLength(executive), length);
    });
}

TEST(Binding, NativeVmFunctionIsAScriptFunctionAroundTheNative) {
    inScriptThread([] {
        initExecutive(0, nullptr, nullptr);
        Appended bound =
            appendedBy([](ExecutiveX_& e) { e.setNativeVmFunction("Script.run(a)", nativeVm, nullptr); });
        // Must stop the test on a wrong count, because index 4 is written next.
        ASSERT_EQ(bound.kinds.size(), 8u);
        // The native's instruction takes the entry label's node; its kind does not matter.
        bound.kinds[4] = 0;
        EXPECT_EQ(bound.kinds, (std::vector<std::uint32_t>{4, 78, 59, 50, 0, 3, 60, 72}));
        // The order from here is constant, skip jump, native call, two more nodes and the store.
        // The function runs from the call to the second node after it, and the skip jump lands on
        // the third, so running the binding stores the function without calling the native.
        InstructionNode* constant = bound.first->next->next;
        auto* function = static_cast<VariableVmFunction*>(constant->value.operand.get());
        InstructionNode* skip = constant->next;
        InstructionNode* call = skip->next;
        EXPECT_EQ(function->entryPc, call);
        EXPECT_EQ(call->value.procedure, instructionCallNativeVm);
        EXPECT_EQ(function->endPc, call->next->next);
        EXPECT_EQ(jumpTarget(skip->value.operand.get()), call->next->next->next);
        EXPECT_EQ(function->hintFlags, VariableVmFunction::allHints);
    });
}

// Test has to be compiled before the functions are bound, because the program runs in that order
// and needs the object when it stores them. A native error can be caught in the script with its
// message; uncaught, it makes executeString return false and fills errorText.
TEST(Binding, NativesRunWhenTheProgramReachesThem) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        // Being static, the array can be used in the lambda without a capture and outlives the
        // binding that keeps its address.
        static const char data[] = "data";
        ASSERT_TRUE(initExecutive(0, nullptr, [](ExecutiveX_* e) {
            e->compileStringX("var Test = {};");
            e->setFunction("Test.answer()", answer);
            e->setFunction("Test.fail()", fail);
            e->setFunctionWithSuper("Test.data()", superText, const_cast<char*>(data));
        })) << textOf(getExecutive().errorText);
        EXPECT_TRUE(executeString("return Test.answer(1, 2);"));
        EXPECT_EQ(textOf(getReturnValue().get()), "42");
        EXPECT_TRUE(executeString("return Test.data();"));
        EXPECT_EQ(textOf(getReturnValue().get()), "data");
        EXPECT_TRUE(executeString("try { Test.fail(); } catch (e) { return e.message; }"));
        EXPECT_EQ(textOf(getReturnValue().get()), "native failure");
        EXPECT_FALSE(executeString("Test.fail();"));
        EXPECT_EQ(textOf(getExecutive().errorText), "Error: native failure");
    });
}

TEST(Binding, MissingIntermediateObjectFailsWhenReached) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        // Binding to a missing object is not refused at once; initialisation fails when the
        // program reaches the instructions.
        EXPECT_FALSE(
            initExecutive(0, nullptr, [](ExecutiveX_* e) { e->setFunction("Nowhere.f()", answer); }));
        EXPECT_EQ(textOf(getExecutive().errorText), "Error: Internal virtual machine execution error.");
    });
}

TEST(Binding, FunctionsFromSource) {
    SKIP_UNLESS_MACHINE_RUNS();
    inScriptThread([] {
        ASSERT_TRUE(initExecutive(0, nullptr, [](ExecutiveX_* e) {
            e->compileStringX("var Test = {};");
            EXPECT_EQ(e->compileFunctionFromString("Test.seven()", "return 7;"), compileSucceeded);
            EXPECT_EQ(e->compileFunctionFromString("Test.count()", "return arguments.length;"),
                      compileSucceeded);
            EXPECT_EQ(e->compileFunctionFromString("Test.pair(first, second)", "return first - second;"),
                      compileSucceeded);
            // A function that does not compile must not spoil the others: initialisation still
            // succeeds and the calls below work.
            EXPECT_EQ(e->compileFunctionFromString("Test.bad(arguments)", "return 1;"), compileFailed);
        })) << textOf(getExecutive().errorText);
        // Gives 7 * 10 + 3 = 73; count declares no parameters but still sees all three arguments.
        EXPECT_TRUE(executeString("return Test.seven() * 10 + Test.count(1, 2, 3);"));
        EXPECT_EQ(textOf(getReturnValue().get()), "73");
        // Subtraction makes the order of the arguments visible: 9 - 4 is 5, and swapped they would
        // give -5.
        EXPECT_TRUE(executeString("return Test.pair(9, 4);"));
        EXPECT_EQ(textOf(getReturnValue().get()), "5");
    });
}

} // namespace
} // namespace ExecutiveTest
