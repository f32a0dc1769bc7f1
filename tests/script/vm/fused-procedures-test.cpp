/*
 * Compares each fused instruction with the plain sequence it replaces by running both on equal
 * inputs. A table holds two emitters per kind. The fixture sets up a frame and the global g from
 * two chosen values, runs one emitter's code and describes what is left as text, and the test
 * demands the same text from both. Crossing the kinds with mixed pairs of values also brings in
 * operands that are not numbers, where a shortcut made for numbers could differ.
 */
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "tests/script/vm/program-builder.hpp"

#include <limits>

using namespace VmTest;

namespace {

using Emit = std::function<void(ProgramBuilder&, InstructionNode* target)>;

// One fused kind beside the sequence it replaces; a jump goes to `target`.
struct Fusion {
    std::uint32_t kind;
    Emit unfused;
    Emit fused;
};

Variable* symbol(std::uint32_t index) {
    return VariableSymbol::newVariable(index);
}

// The test's inputs include this number, the text "3" and numbers on either side, so code that
// compares with it meets less, equal and greater.
const double c = 3;

std::vector<Fusion> fusions() {
    // Captured by copy where it is needed, since the emitters run after this function has
    // returned.
    const Symbol g = getSymbol(String("g"));
    return {
        {127, [=](ProgramBuilder& p, InstructionNode*) { p.named(77, "g"), p.emit(86), p.emit(57); },
         [=](ProgramBuilder& p, InstructionNode*) { p.emit(127, VariableSymbol::newVariable(g)); }},
        {128, [](ProgramBuilder& p, InstructionNode*) { p.emit(103, symbol(0)), p.number(c), p.emit(12); },
         [](ProgramBuilder& p, InstructionNode*) { p.emit(128, VariableOperator21::newVariable(0, c)); }},
        {129,
         [](ProgramBuilder& p, InstructionNode*) {
             // The fused operand (1, 0) names the slots against the order of pushing: slot 1,
             // pushed last, comes before slot 0.
             p.emit(109, symbol(0)), p.emit(109, symbol(1)), p.emit(12);
         },
         [](ProgramBuilder& p, InstructionNode*) { p.emit(129, VariableOperator22::newVariable(1, 0)); }},
        {130,
         [](ProgramBuilder& p, InstructionNode*) {
             p.emit(109, symbol(0)), p.emit(109, symbol(1)), p.emit(11);
         },
         [](ProgramBuilder& p, InstructionNode*) { p.emit(130, VariableOperator22::newVariable(1, 0)); }},
        {131,
         [](ProgramBuilder& p, InstructionNode* t) {
             // Here the jump target belongs to a separate last instruction, while the fused
             // operand carries slot, constant and target together.
             p.emit(103, symbol(0)), p.number(c), p.emit(9),
                 p.emit(49, VariableVmProgramCounter::newVariable(t));
         },
         [](ProgramBuilder& p, InstructionNode* t) {
             p.emit(131, VariableOperator31::newVariable(0, c, t));
         }},
        {132,
         [](ProgramBuilder& p, InstructionNode* t) {
             p.named(4, "g"), p.number(c), p.emit(21), p.emit(49, VariableVmProgramCounter::newVariable(t));
         },
         [=](ProgramBuilder& p, InstructionNode* t) {
             // The first field holds the symbol of a global here, not a slot number as in the
             // neighbouring kinds.
             p.emit(132, VariableOperator31::newVariable(g, c, t));
         }},
        {133,
         [](ProgramBuilder& p, InstructionNode* t) {
             p.emit(103, symbol(0)), p.number(c), p.emit(21),
                 p.emit(49, VariableVmProgramCounter::newVariable(t));
         },
         [](ProgramBuilder& p, InstructionNode* t) {
             p.emit(133, VariableOperator31::newVariable(0, c, t));
         }},
        {134,
         [](ProgramBuilder& p, InstructionNode*) {
             p.emit(109, symbol(0)), p.emit(109, symbol(1)), p.emit(14);
         },
         [](ProgramBuilder& p, InstructionNode*) { p.emit(134, VariableOperator22::newVariable(1, 0)); }},
        {135,
         [](ProgramBuilder& p, InstructionNode* t) {
             p.emit(109, symbol(0)), p.emit(109, symbol(1)), p.emit(23),
                 p.emit(49, VariableVmProgramCounter::newVariable(t));
         },
         [](ProgramBuilder& p, InstructionNode* t) {
             // Both pushes stay in the fused form; only the two instructions after them become
             // one.
             p.emit(109, symbol(0)), p.emit(109, symbol(1)),
                 p.emit(135, VariableVmProgramCounter::newVariable(t));
         }},
        {138,
         [](ProgramBuilder& p, InstructionNode*) {
             // Slot 0 is pushed twice, so the fused form needs a single slot number and the second
             // input makes no difference.
             p.emit(109, symbol(0)), p.emit(109, symbol(0)), p.emit(14);
         },
         [](ProgramBuilder& p, InstructionNode*) { p.emit(138, symbol(0)); }},
        {145,
         [](ProgramBuilder& p, InstructionNode*) {
             // Slot 1 is read twice and slot 0 is named before it; the fused operand (0, 1) keeps
             // that order, unlike the pairs above.
             p.emit(108, symbol(0)), p.emit(109, symbol(1)), p.emit(109, symbol(1)), p.emit(14), p.emit(72);
         },
         [](ProgramBuilder& p, InstructionNode*) { p.emit(145, VariableOperator22::newVariable(0, 1)); }},
        {146, [](ProgramBuilder& p, InstructionNode*) { p.emit(108, symbol(0)), p.emit(86), p.emit(57); },
         [](ProgramBuilder& p, InstructionNode*) { p.emit(146, symbol(0)); }},
    };
}

class FusedProcedures : public MachineTest {
protected:
    static std::string typeOf(Variable* value) { return textOf(value->getType()); }

    // What a run leaves: the stack, local 0 and the global g, each as type and text.
    std::string outcome(const Emit& code, Variable* first, Variable* second) {
        // The global, argument 0 and local 0 start from the same value on each call, because the
        // code may write to them and both forms must begin alike.
        setGlobal("g", first);
        const TPointer<VariableArray> arguments(VariableArray::newVariable());
        arguments->index(0) = first;
        const TPointer<VariableArray> variables(VariableArray::newVariable());
        variables->index(0) = first;
        variables->index(1) = second;
        ExecutiveContextFunction* frame = context->pushFunction();
        frame->arguments = arguments.get();
        frame->variables = variables.get();

        ProgramBuilder p;
        Label start, end;
        // The jump target has to exist before the code that refers to it is emitted, so it lies in
        // front and is skipped. A jump that is taken pushes "jumped" and goes to end; one that is
        // not taken runs on to end directly.
        p.jump(50, start);
        InstructionNode* target = p.string("jumped");
        p.jump(50, end);
        p.place(start);
        code(p, target);
        p.place(end);
        p.emit(1);
        const std::int32_t state = run(p);
        std::string text = std::to_string(state);
        // An empty stack adds a null entry, written as " -", so leaving nothing differs from
        // leaving undefined.
        for (Variable* value : {context->valueStack.empty() ? nullptr : context->top(),
                                variables->index(0).get(), global("g")}) {
            // The type is written too because the number 3 and the text "3" read the same.
            text += value == nullptr ? std::string(" -") : " " + typeOf(value) + ":" + textOf(value);
        }
        // One fixture serves all the runs, so leftover values and the frame pushed above must go
        // before the next one.
        context->valueStack.clear();
        context->popContext();
        return text;
    }
};

} // namespace

TEST_F(FusedProcedures, EachGivesWhatItsSequenceGives) {
    // The array holds the values for the whole test, as outcome takes plain pointers. Besides
    // numbers and NaN it has a text that reads as a number, one that doesn't, and non-text values.
    const TPointer<Variable> values[] = {
        VariableNumber::newVariable(3),
        VariableNumber::newVariable(-2.5),
        VariableNumber::newVariable(0),
        VariableNumber::newVariable(1e300),
        VariableNumber::newVariable(std::numeric_limits<double>::quiet_NaN()),
        VariableString::newVariable("3"),
        VariableString::newVariable("ab"),
        VariableBoolean::newVariable(true),
        VariableNull::newVariable(),
        Variable::newVariable(),
    };
    for (const Fusion& fusion : fusions()) {
        for (const TPointer<Variable>& first : values) {
            for (const TPointer<Variable>& second : values) {
                // Twelve kinds with 10 * 10 pairs make 1200 comparisons, so the message names the
                // kind and both inputs.
                EXPECT_EQ(outcome(fusion.fused, first.get(), second.get()),
                          outcome(fusion.unfused, first.get(), second.get()))
                    << "kind " << fusion.kind << " with " << textOf(first.get()) << ", "
                    << textOf(second.get());
            }
        }
    }
}
