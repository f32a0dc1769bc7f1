#pragma once

// Builds instruction lists record by record for tests, as the assembler will: the procedure
// of each kind comes from the instruction table.

#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/vm/instruction-context.hpp"
#include "script/runtime/vm/instruction-kind.hpp"
#include "script/runtime/vm/run-loop.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace VmTest {

using namespace Nuvra::Script;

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
class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetScriptContext();
        context = InstructionContext::newContext();
        context->initSymbols();
        context->pushFunction()->thisObject = getValueUndefined().get();
    }

    void TearDown() override {
        context.reset();
        releaseScriptContext();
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

    static std::string textOf(Variable* value) {
        const String text = value->toString();
        return std::string(text.data(), text.length());
    }

    // The "message" of the error object on top of the value stack.
    std::string topMessage() { return textOf(context->top()->operatorReference(context->symbolMessage)); }

    TPointer<InstructionContext> context;
};

} // namespace VmTest
