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
        p.emit(47);
        p.named(77, "v");
        p.emit(114);
        p.named(4, "arr");
        p.emit(startKind);
        p.place(test);
        p.jump(49, done);
        body();
        p.emit(116);
        p.jump(50, test);
        p.place(done);
        p.emit(48);
    }

    // out.push(v)
    static void collect(ProgramBuilder& p) {
        p.named(4, "out");
        p.named(4, "v");
        p.emit(75);
        p.emit(57);
    }

    VariableArray* array(const char* name) { return static_cast<VariableArray*>(global(name)); }

    std::string outText() { return textOf(global("out")); }

    void setArray(const char* name, std::initializer_list<double> values) {
        VariableArray* array = VariableArray::newVariable();
        for (const double value : values) {
            array->index(array->length()) = VariableNumber::newVariable(value);
        }
        setGlobal(name, array);
    }
};

} // namespace

TEST_F(Iteration, ForInBindsIndexesAndForOfElements) {
    for (const auto& [kind, expected] : {std::pair{115u, "0,1,2"}, std::pair{117u, "5,6,7"}}) {
        setArray("arr", {5, 6, 7});
        setArray("out", {});
        ProgramBuilder p;
        loop(p, kind, [&] { collect(p); });
        ASSERT_EQ(run(p), runStateFinished);
        EXPECT_EQ(outText(), expected);
        EXPECT_TRUE(global("v")->isUndefined());
        EXPECT_TRUE(context->valueStack.empty());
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
        p.named(4, "v");
        p.number(10);
        p.emit(21);
        p.jump(49, skip);
        p.named(4, "arr");
        p.named(4, "v");
        p.number(10);
        p.emit(11);
        p.emit(75);
        p.emit(57);
        p.place(skip);
        p.emit(1);
    });
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(outText(), "1,2,11,12");
}

TEST_F(Iteration, ValuesWithoutIteratorsRaiseTheBaseErrors) {
    for (const auto& [kind, message] :
         {std::pair{115u, "key not iterable"}, std::pair{117u, "value not iterable"}}) {
        setGlobal("arr", VariableNumber::newVariable(3));
        ProgramBuilder p;
        loop(p, kind, [] {});
        expectScriptError(p, message);
        context->pushFunction();
    }
}

TEST_F(Iteration, SwitchValueIsKeptInTheBlock) {
    ProgramBuilder p;
    p.emit(47);
    p.number(3);
    p.emit(118);
    p.emit(119);
    p.string("3");
    p.emit(9);
    p.emit(119);
    p.emit(48);
    ASSERT_EQ(run(p), runStateFinished);
    EXPECT_EQ(context->pop()->toNumber(), 3.0);
    EXPECT_TRUE(context->pop()->toBoolean());
}
