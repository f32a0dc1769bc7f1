/*
 * Runs hand-laid loops and a switch block on the machine and checks what they leave behind. A case
 * fills the globals arr and out, builds the loop around a body, runs it, and then reads out, v and
 * the value stack. The program and the test share nothing but those globals and the context.
 */
#include "script/runtime/value/variable-array.hpp"
#include "tests/script/vm/program-builder.hpp"

using namespace VmTest;

namespace {

class Iteration : public MachineTest {
protected:
    // { for (v in/of arr) body } with the compiler's layout: reference, 114, value, start,
    // the test, the body, 116 and the jump back to the test.
    static void loop(ProgramBuilder& p, std::uint32_t startKind, const std::function<void()>& body) {
        Label test, done;
        p.emit(Op::EnterBlock);
        p.named(Op::ReferenceGlobal, "v");
        p.emit(Op::ForBegin);
        p.named(Op::PushGlobal, "arr");
        // 115 walks the indexes and 117 the elements; the rest of the layout is the same for both.
        p.emit(startKind);
        p.place(test);
        p.jump(Op::JumpIfFalse, done);
        body();
        p.emit(Op::ForNext);
        p.jump(Op::Jump, test);
        // Binds to the LeaveBlock below, so the exit from the loop also closes the block opened at
        // the top.
        p.place(done);
        p.emit(Op::LeaveBlock);
    }

    // out.push(v)
    static void collect(ProgramBuilder& p) {
        p.named(Op::PushGlobal, "out");
        p.named(Op::PushGlobal, "v");
        p.emit(Op::Append);
        p.emit(Op::Pop);
    }

    // The cast is unchecked, so the global must already hold an array.
    VariableArray* array(const char* name) { return static_cast<VariableArray*>(global(name)); }

    std::string outText() { return textOf(global("out")); }

    void setArray(const char* name, std::initializer_list<double> values) {
        VariableArray* array = VariableArray::newVariable();
        for (const double value : values) {
            // Writing at the current length extends the array by one.
            array->index(array->length()) = VariableNumber::newVariable(value);
        }
        setGlobal(name, array);
    }
};

} // namespace

TEST_F(Iteration, ForInBindsIndexesAndForOfElements) {
    for (const auto& [kind, expected] : {std::pair{115u, "0,1,2"}, std::pair{117u, "5,6,7"}}) {
        // Set anew for each kind, since the first run has filled out.
        setArray("arr", {5, 6, 7});
        setArray("out", {});
        ProgramBuilder p;
        loop(p, kind, [&] { collect(p); });
        ASSERT_EQ(run(p), runStateFinished);
        EXPECT_EQ(outText(), expected);
        // The variable does not keep the last element, 7, once the loop is over.
        EXPECT_TRUE(global("v")->isUndefined());
        EXPECT_TRUE(context->valueStack.empty());
        // The joined text would look the same for string indexes, so the type is checked
        // separately.
        EXPECT_EQ(array("out")->index(0)->getType(), String("Number"));
    }
}

TEST_F(Iteration, ElementsAppendedDuringTheLoopAreVisited) {
    // for (v of arr) { out.push(v); if (v < 10) arr.push(v + 10) }
    setArray("arr", {1, 2});
    setArray("out", {});
    ProgramBuilder p;
    loop(p, 117, [&] {
        Label skip;
        collect(p);
        p.named(Op::PushGlobal, "v");
        p.number(10);
        p.emit(Op::Less);
        p.jump(Op::JumpIfFalse, skip);
        p.named(Op::PushGlobal, "arr");
        p.named(Op::PushGlobal, "v");
        p.number(10);
        p.emit(Op::Add);
        p.emit(Op::Append);
        p.emit(Op::Pop);
        p.place(skip);
        // Gives skip its node while the label still exists: the builder holds a pointer to it
        // until the next emit, and skip dies when this lambda returns.
        p.emit(Op::Nop);
    });
    ASSERT_EQ(run(p), runStateFinished);
    // Visiting 1 appends 11 and visiting 2 appends 12. Both are visited too but fail v < 10, so
    // nothing more is added and the loop ends.
    EXPECT_EQ(outText(), "1,2,11,12");
}

TEST_F(Iteration, ValuesWithoutIteratorsRaiseTheBaseErrors) {
    for (const auto& [kind, message] :
         {std::pair{115u, "key not iterable"}, std::pair{117u, "value not iterable"}}) {
        setGlobal("arr", VariableNumber::newVariable(3));
        ProgramBuilder p;
        loop(p, kind, [] {});
        expectScriptError(p, message);
        // Gives the next case a function context, as SetUp did for the first.
        context->pushFunction();
    }
}

TEST_F(Iteration, SwitchValueIsKeptInTheBlock) {
    ProgramBuilder p;
    p.emit(Op::EnterBlock);
    p.number(3);
    p.emit(Op::SwitchValue);
    p.emit(Op::PushSwitchValue);
    p.string("3");
    p.emit(Op::Equal);
    p.emit(Op::PushSwitchValue);
    p.emit(Op::LeaveBlock);
    ASSERT_EQ(run(p), runStateFinished);
    // The second push of the switch value comes off first, then the result of comparing 3 with
    // "3", which is true. Both outlive the block.
    EXPECT_EQ(context->pop()->toNumber(), 3.0);
    EXPECT_TRUE(context->pop()->toBoolean());
}
