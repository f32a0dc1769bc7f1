/*
 * Runs operators, reads and assignments as small programs and compares what they leave on the
 * stack. The operators on two numbers are held against Python over a table of edge values; the
 * other cases are held against texts written beside them. Both helpers of the fixture take their
 * result off the stack, so many cases can follow each other on one machine. The last test works on
 * reference objects without a program and therefore sets up and releases the script context
 * itself.
 */
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/vm/variable-reference-object.hpp"
#include "tests/script/vm/operator-oracle.hpp"
#include "tests/script/vm/program-builder.hpp"

#include "script/runtime/value/number-text.hpp"

#include <cmath>
#include <limits>

using namespace VmTest;

namespace {

class ValueProcedures : public MachineTest {
protected:
    // Runs left op right on two numbers and answers the number, or 1 and 0 for a Boolean.
    double evaluate(std::uint32_t kind, double left, double right) {
        ProgramBuilder program;
        program.number(left);
        program.number(right);
        program.emit(kind);
        EXPECT_EQ(run(program), runStateFinished);
        const TPointer<Variable> result = context->pop();
        // A binary operator has to use up both operands and push exactly one result.
        EXPECT_EQ(context->valueStackDepth(), 0u);
        if (isVariable<VariableBoolean>(result.get())) {
            return result->toBoolean() ? 1 : 0;
        }
        EXPECT_TRUE(isVariable<VariableNumber>(result.get()));
        return result->toNumber();
    }

    // The text of the value a small program leaves on top.
    std::string resultOf(const std::function<void(ProgramBuilder&)>& build) {
        ProgramBuilder program;
        build(program);
        EXPECT_EQ(run(program), runStateFinished);
        // The text is taken before the cut, which drops the value it is read from.
        const std::string text = topText();
        context->cutValueStack(0);
        return text;
    }
};

const double inf = std::numeric_limits<double>::infinity();
// Both zeros, fractions and negative numbers test rounding and signs; 40, 64 and 70 are shift
// counts beyond 32 bits or at and past 64. 0x1p63 is one more than the largest signed 64-bit
// integer, -0x1p63 is the smallest, and 1e20 lies outside that range.
const std::vector<double> values = {0.0,  -0.0, 1.0,  -1.0,   7.5,     2.0, -7.0, 3.0,          0.5, 40.0,
                                    64.0, 70.0, 1e20, 0x1p63, -0x1p63, 1.5, -6.0, notANumber(), inf, -inf};

} // namespace

TEST_F(ValueProcedures, NumberOperatorsAgreeWithPython) {
    // Kinds 9 and 10 share a Python name, as do 17 and 18, because they agree whenever both
    // operands are numbers. Their difference shows only with mixed operands, in the next test.
    const struct {
        std::uint32_t kind;
        const char* name;
    } operators[] = {
        {11, "add"}, {12, "sub"}, {14, "mul"}, {15, "div"},  {16, "fmod"}, {25, "or"}, {27, "and"},
        {32, "xor"}, {29, "shl"}, {30, "shr"}, {31, "ushr"}, {20, "le"},   {21, "lt"}, {22, "ge"},
        {23, "gt"},  {9, "eq"},   {17, "ne"},  {10, "eq"},   {18, "ne"},
    };
    std::vector<std::string> names;
    for (const auto& op : operators) {
        names.push_back(op.name);
    }
    // The callback gets a position in names, which serves as an index into operators, so the two
    // lists must keep the same order.
    expectOperatorsAgreeWithPython(names, values, [&](std::size_t op, double a, double b) {
        return evaluate(operators[op].kind, a, b);
    });
}

TEST_F(ValueProcedures, MixedOperandsFollowTheValueRules) {
    // Adding to a text joins, so "3" and 4 give "34", while subtracting turns the text into a
    // number and gives -1. "10" less than 9 is false because the comparison is by number; by text
    // it would be true. "1" equals 1 under kind 9 but not under kind 10, and kind 24 answers a
    // Boolean, not the operand "a".
    const struct {
        const char* left;
        std::uint32_t kind;
        double right;
        const char* expected;
    } cases[] = {
        {"3", 11, 4, "34"},   {"3", 12, 4, "-1"},     {"x", 14, 2, "NaN"}, {"a", 24, 0, "true"},
        {"", 26, 1, "false"}, {"10", 21, 9, "false"}, {"1", 9, 1, "true"}, {"1", 10, 1, "false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resultOf([&](ProgramBuilder& p) {
                      p.string(c.left);
                      p.number(c.right);
                      p.emit(c.kind);
                  }),
                  c.expected)
            << c.left << " " << c.kind;
    }
    EXPECT_EQ(resultOf([](ProgramBuilder& p) {
                  p.string("");
                  p.emit(Op::Not);
              }),
              "true");
    EXPECT_EQ(resultOf([](ProgramBuilder& p) {
                  p.number(5);
                  p.emit(Op::BitNot);
              }),
              "-6");
    EXPECT_EQ(resultOf([](ProgramBuilder& p) {
                  p.string("12");
                  p.emit(Op::ToNumber);
              }),
              "12");
}

TEST_F(ValueProcedures, ConstantsGlobalsMembersAndIn) {
    VariableObject* object = VariableObject::newVariable();
    object->operatorReferenceOwnProperty(getSymbol(String("x"))) = VariableNumber::newVariable(7);
    setGlobal("o", object);
    EXPECT_EQ(resultOf([](ProgramBuilder& p) {
                  p.named(Op::PushGlobal, "o");
                  p.named(Op::Member, "x");
              }),
              "7");
    // Reading a global that does not exist answers undefined and does not fail the run.
    EXPECT_EQ(resultOf([](ProgramBuilder& p) { p.named(Op::PushGlobal, "missing"); }), "undefined");
    EXPECT_EQ(resultOf([](ProgramBuilder& p) {
                  // The key goes on the stack first and the object above it.
                  p.string("x");
                  p.named(Op::PushGlobal, "o");
                  p.emit(Op::In);
              }),
              "true");
    EXPECT_EQ(resultOf([](ProgramBuilder& p) {
                  p.string("y");
                  p.named(Op::PushGlobal, "o");
                  p.emit(Op::In);
              }),
              "false");
    EXPECT_EQ(resultOf([](ProgramBuilder& p) { p.emit(Op::PushUndefined); }), "undefined");
    EXPECT_EQ(resultOf([](ProgramBuilder& p) { p.emit(Op::PushNull); }), "null");
    EXPECT_EQ(resultOf([](ProgramBuilder& p) { p.boolean(true); }), "true");
}

TEST_F(ValueProcedures, AssignmentsStoreThroughReferencesAndPushTheValue) {
    const Symbol x = getSymbol(String("x"));
    // Kind 35 takes the remainder of whole numbers: 7.5 is cut to 7, which leaves 1 and not 1.5.
    // The result keeps the sign of the left side, and a divisor of -3, or of 0.5 which is cut to
    // 0, gives NaN. Shifts work on 64 bits: 1 shifted left by 40 is about 1.09951e+12, and -1
    // shifted right by 1 without its sign is 2^63 - 1, about 9.22337e+18.
    const struct {
        double start;
        std::uint32_t kind;
        double operand;
        const char* expected;
    } cases[] = {
        {7.5, 35, 2, "1"},
        {-7, 35, 3, "-1"},
        {7, 35, -3, "NaN"},
        {7, 35, 0.5, "NaN"},
        {1, 33, 2, "3"},
        {5, 34, 2, "3"},
        {6, 36, 4, "1.5"},
        {6, 37, 4, "24"},
        {5, 38, 2, "7"},
        {6, 39, 3, "2"},
        {1, 40, 40, "1.09951e+12"},
        {-8, 41, 100, "-1"},
        {-1, 42, 1, "9.22337e+18"},
        {6, 43, 3, "5"},
        {1, 8, 9, "9"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh x, since the one before has stored its result there.
        setGlobal("x", VariableNumber::newVariable(c.start));
        const std::string pushed = resultOf([&](ProgramBuilder& p) {
            // The reference is made by hand and pushed as a constant, so only the assignment
            // itself is under test.
            p.constant(VariableReferenceObject::newProperty(getGlobalObject().get(), x));
            p.number(c.operand);
            p.emit(c.kind);
        });
        EXPECT_EQ(pushed, c.expected) << c.start << " " << c.kind << " " << c.operand;
        // The stored value must match the pushed one, so an assignment that only pushes its result
        // fails here.
        EXPECT_EQ(textOf(global("x")), c.expected);
    }
    // A global never assigned reads as undefined, which adds as NaN.
    EXPECT_EQ(resultOf([&](ProgramBuilder& p) {
                  p.constant(VariableReferenceObject::newProperty(getGlobalObject().get(),
                                                                  getSymbol(String("fresh"))));
                  p.number(1);
                  p.emit(Op::AssignAdd);
              }),
              "NaN");
}

TEST_F(ValueProcedures, AssigningToAValueThatIsNoReferenceIsAScriptError) {
    // Kind 8 is the plain assignment and 33 to 43 are the compound ones, of which the first and
    // the last stand for the rest.
    for (std::uint32_t kind : {8u, 33u, 43u}) {
        ProgramBuilder program;
        program.number(1);
        program.number(2);
        program.emit(kind);
        EXPECT_EQ(run(program), runStateFailed) << kind;
        EXPECT_EQ(topMessage(), "assign of a non reference");
        context->cutValueStack(0);
    }
}

TEST(VariableReferenceObject, APlaceDeletedBeforeTheStoreIsMadeAgainAndTheOwnerStaysAlive) {
    // There is no fixture here. The inner block ends before releaseScriptContext, so the pointers
    // in it let go of their values while the context still exists.
    resetScriptContext();
    {
        const Symbol x = getSymbol(String("x"));
        TPointer<Variable> object(VariableObject::newVariable());
        TPointer<VariableReferenceObject> reference(VariableReferenceObject::newProperty(object.get(), x));
        object->deleteOwnProperty(x);
        // The store has to look the property up by its symbol again; a remembered address would
        // lead to the place that was just deleted.
        reference->store(VariableNumber::newVariable(4));
        Variable* found = nullptr;
        // The lookup must succeed before found is used, since it starts as null.
        ASSERT_TRUE(object->findOwnProperty(x, found));
        EXPECT_EQ(found->toNumber(), 4);

        // The reference alone keeps an object that nothing else holds, as in f().x = 1.
        object = nullptr;
        reference->store(VariableNumber::newVariable(5));
        EXPECT_EQ(reference->value()->toNumber(), 5);

        TPointer<Variable> array(VariableArray::newVariable());
        // The array is empty, so the store has to make room up to index 3 before it can put the 8
        // there.
        TPointer<VariableReferenceObject> element(VariableReferenceObject::newElement(array.get(), 3));
        element->store(VariableNumber::newVariable(8));
        EXPECT_EQ(array->operatorIndex(3u)->toNumber(), 8);
        EXPECT_EQ(element->getType(), String("ReferenceObject"));
        EXPECT_TRUE(element->toBoolean());
    }
    releaseScriptContext();
}
