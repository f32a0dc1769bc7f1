#pragma once

// Builds instruction lists record by record for tests, as the assembler will: the procedure
// of each kind comes from the instruction table.

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/instruction-context.hpp"
#include "script/runtime/vm/instruction-kind.hpp"
#include "script/runtime/vm/run-loop.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"
#include "tests/script/value/script-thread.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace VmTest {

using namespace Nuvra::Script;
using Testing::textOf;

// A place in the program that jumps may name before it is emitted.
struct Label {
    InstructionNode* node = nullptr;
    std::vector<InstructionNode*> jumps;
};

class ProgramBuilder {
public:
    ProgramBuilder() : program(newInstructionList()) {}

    InstructionList& list() { return *program; }
    InstructionNode* first() { return program->getHead(); }

    // Source fields for the instructions emitted from now on.
    void at(Symbol source, std::int32_t position, std::int32_t line, std::int32_t column) {
        sourceSymbol = source;
        sourcePosition = position;
        sourceLine = line;
        sourceColumn = column;
    }

    InstructionNode* emit(std::uint32_t kind, Variable* operand = nullptr) {
        const InstructionKind* row = findInstructionKind(kind);
        if (row == nullptr || row->procedure == nullptr) {
            throw std::logic_error("kind without procedure: " + std::to_string(kind));
        }
        return emitProcedure(row->procedure, operand, kind == 6 || kind == 7 ? 5 : kind);
    }

    InstructionNode* emitProcedure(InstructionProcedure procedure, Variable* operand,
                                   std::uint32_t kind = 0) {
        InstructionNode* node = InstructionList::newNode();
        program->linkLast(node);
        InstructionX& instruction = node->value;
        instruction.procedure = procedure;
        instruction.operand = operand;
        instruction.kind = kind;
        instruction.sourceSymbol = sourceSymbol;
        instruction.position = sourcePosition;
        instruction.line = sourceLine;
        instruction.column = sourceColumn;
        for (Label* label : pendingLabels) {
            bind(*label, node);
        }
        pendingLabels.clear();
        return node;
    }

    InstructionNode* number(double value) { return emit(5, VariableNumber::newVariable(value)); }
    InstructionNode* string(const char* text) { return emit(66, VariableString::newVariable(text)); }
    InstructionNode* boolean(bool value) { return emit(100, VariableBoolean::newVariable(value)); }
    InstructionNode* constant(Variable* value) { return emit(5, value); }
    InstructionNode* named(std::uint32_t kind, const char* name) {
        return emit(kind, VariableSymbol::newVariable(getSymbol(String(name))));
    }

    // A jump kind whose target is a label, linked now or when the label is placed.
    InstructionNode* jump(std::uint32_t kind, Label& label) {
        InstructionNode* node = emit(kind, VariableVmProgramCounter::newVariable(label.node));
        if (label.node == nullptr) {
            label.jumps.push_back(node);
        }
        return node;
    }

    // A test procedure whose operand is a program counter naming the label.
    InstructionNode* jumpWith(InstructionProcedure procedure, Label& label) {
        InstructionNode* node = emitProcedure(procedure, VariableVmProgramCounter::newVariable(label.node));
        if (label.node == nullptr) {
            label.jumps.push_back(node);
        }
        return node;
    }

    // function { body } as the compiler lays it out: kind 59, a jump over the body, and the
    // body between two no-ops, ending in a return of undefined. Leaves the closure on the stack.
    VariableVmFunction* function(std::uint32_t hints, const std::function<void()>& body) {
        Label& after = ownedLabels.emplace_back();
        VariableVmFunction* constant = VariableVmFunction::newVariable();
        constant->hintFlags = hints;
        emit(59, constant);
        jump(50, after);
        InstructionNode* entry = emit(1);
        body();
        emit(3);
        emit(60);
        InstructionNode* end = emit(1);
        constant->entryPc = entry;
        constant->startPc = entry;
        constant->endPc = end;
        place(after);
        return constant;
    }

    // A global name := function { body }.
    void defineGlobal(const char* name, std::uint32_t hints, const std::function<void()>& body) {
        named(77, name);
        function(hints, body);
        emit(72);
    }

    // A global name := the value the code leaves on the stack.
    void storeGlobal(const char* name, const std::function<void()>& value) {
        named(77, name);
        value();
        emit(72);
    }

    // An argument array of the given numbers (kinds 90, 91).
    void arguments(std::initializer_list<double> values) {
        emit(90);
        for (const double value : values) {
            number(value);
            emit(91);
        }
    }

    // An argument array of one value: the running function's first argument combined with 1
    // by the operator kind (11: n + 1, 12: n - 1).
    void nextArguments(std::uint32_t operatorKind) {
        emit(90);
        emit(103, VariableSymbol::newVariable(0));
        number(1);
        emit(operatorKind);
        emit(91);
    }

    // try { body } catch: the caught value is left on the stack, with its stack trace.
    void tryCatch(const std::function<void()>& body) {
        Label caught;
        emit(47);
        emit(136);
        jump(61, caught);
        body();
        emit(48);
        place(caught);
        emit(105);
    }

    // The label names the next instruction emitted.
    void place(Label& label) { pendingLabels.push_back(&label); }

private:
    static void bind(Label& label, InstructionNode* node) {
        label.node = node;
        for (InstructionNode* jump : label.jumps) {
            static_cast<VariableVmProgramCounter*>(jump->value.operand.get())->pc = node;
        }
        label.jumps.clear();
    }

    TPointer<InstructionList> program;
    std::vector<Label*> pendingLabels;
    std::deque<Label> ownedLabels; // labels of the builder's own layouts, placed after they return
    Symbol sourceSymbol = 0;
    std::int32_t sourcePosition = 0;
    std::int32_t sourceLine = 0;
    std::int32_t sourceColumn = 0;
};

// A test procedure standing in for a call: a function context that returns to the
// operand's target.
inline void enterCall(InstructionContext* context, Variable* operand) {
    context->pushFunction()->resumePc = jumpTarget(operand);
}

// A fresh script context of the thread and an execution context with a root function
// context, as the executive builds them.
class MachineTest : public Testing::ScriptThread {
protected:
    void SetUp() override {
        ScriptThread::SetUp();
        context = InstructionContext::newContext();
        context->initSymbols();
        context->pushFunction()->thisObject = getValueUndefined().get();
    }

    void TearDown() override {
        context.reset();
        ScriptThread::TearDown();
    }

    // Runs the program from its first instruction; a stop at the end is the caller's.
    std::int32_t run(ProgramBuilder& program) {
        context->instructionList = &program.list();
        context->state = runStateFinished;
        context->pc = program.first();
        return runLoop(*context);
    }

    Variable* global(const char* name) {
        return getGlobalObject()->operatorReference(getSymbol(String(name)));
    }

    void setGlobal(const char* name, Variable* value) {
        getGlobalObject()->operatorReferenceOwnProperty(getSymbol(String(name))) = value;
    }

    std::string topText() { return textOf(context->top()); }

    // Runs the program, which must end in an uncaught script error with this message; the
    // value stack is emptied for the next case.
    void expectScriptError(ProgramBuilder& program, const char* message) {
        ASSERT_EQ(run(program), runStateFailed) << message;
        EXPECT_EQ(topMessage(), message);
        context->valueStack.clear();
    }

    // The "message" of the error object on top of the value stack.
    std::string topMessage() { return textOf(context->top()->operatorReference(context->symbolMessage)); }

    TPointer<InstructionContext> context;
};

} // namespace VmTest
