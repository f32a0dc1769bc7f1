/*
 * Compiles script text into an instruction list and then prints or runs it. Printing walks the
 * list twice, first to number the nodes and then to write them, since a forward jump names a place
 * that has not been printed yet. compileInto joins reader, input, assembler and parser over a list
 * the caller owns; the functions after it build on that and differ in what they make of the
 * outcome. A result of 0 means the text compiled.
 */
#include "tests/script/compiler/disassembler.hpp"

#include "base/stream/memory-read.hpp"
#include "script/compiler/parser.hpp"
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
#include "script/runtime/vm/variable-argument-level.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"
#include "tests/base/datastructures/string-text.hpp"

#include <cstdio>
#include <map>

namespace Nuvra::Script::Testing {

namespace {

// These kinds keep a plain number in a symbol operand. Without this test the number would be
// looked up as a symbol and printed as some name.
bool isIndexKind(std::uint32_t kind) {
    return kind == Op::ReferenceArgument || kind == Op::Argument || kind == Op::ReferenceVariable ||
           kind == Op::Variable || kind == Op::LocalSquare || kind == Op::IncrementLocal;
}

std::string number(double value) {
    // "%g" writes at most six significant digits, so the longest results, such as -1.23457e-308,
    // fit easily. Numbers that differ only beyond the sixth digit look the same in a listing.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Numbers the nodes once, when it is built, so it must be made anew after the list has changed.
class Printer {
public:
    explicit Printer(const InstructionList& list) {
        int index = 0;
        for (InstructionNode* node = list.getHead(); node != nullptr; node = node->next) {
            places[node] = index++;
        }
    }

    // ">null" is a jump with no target yet, ">gone" one whose target is not in the list. The node
    // is only looked up by address and not read, so a target that no longer exists can still be
    // reported.
    std::string target(const InstructionNode* node) const {
        if (node == nullptr) {
            return ">null";
        }
        const auto found = places.find(node);
        return found == places.end() ? ">gone" : ">@" + std::to_string(found->second);
    }

    // The operand's type picks the form, and the instruction's kind decides where one type serves
    // two meanings. An instruction without an operand adds nothing to its name.
    std::string operand(const InstructionX& instruction) const {
        Variable* value = instruction.operand.get();
        if (value == nullptr) {
            return {};
        }
        if (isVariable<VariableSymbol>(value)) {
            const Symbol symbol = static_cast<VariableSymbol*>(value)->value;
            // Index 5 of a Variable prints as ":5", while a PushGlobal prints the name behind its
            // symbol, as in ":g".
            return ":" +
                   (isIndexKind(instruction.kind) ? std::to_string(symbol) : textOf(getSymbolMirror(symbol)));
        }
        if (isVariable<VariableNumber>(value)) {
            return ":" + number(static_cast<VariableNumber*>(value)->value);
        }
        if (isVariable<VariableString>(value)) {
            return ":\"" + textOf(value->toString()) + "\"";
        }
        if (isVariable<VariableBoolean>(value)) {
            return static_cast<VariableBoolean*>(value)->value ? ":true" : ":false";
        }
        if (isVariable<VariableVmProgramCounter>(value)) {
            return target(static_cast<VariableVmProgramCounter*>(value)->pc);
        }
        if (isVariable<VariableVmFunction>(value)) {
            auto* function = static_cast<VariableVmFunction*>(value);
            // substr(1) drops the ">" of the second target, so entry 0 and end 9 with flags 5 give
            // ">@0-@9/h5".
            return target(function->entryPc) + "-" + target(function->endPc).substr(1) + "/h" +
                   std::to_string(function->hintFlags);
        }
        if (isVariable<VariableArgumentLevel>(value)) {
            auto* level = static_cast<VariableArgumentLevel*>(value);
            return ":" + std::to_string(level->index) + "/" + std::to_string(level->level);
        }
        if (isVariable<VariableOperator21>(value)) {
            auto* fused = static_cast<VariableOperator21*>(value);
            return ":" + std::to_string(fused->index) + "," + number(fused->value);
        }
        if (isVariable<VariableOperator33>(value)) {
            auto* fused = static_cast<VariableOperator33*>(value);
            // Tells the two sorts of operand apart: "a0" is argument 0 and "v0" is variable 0.
            const auto place = [](std::uint32_t index, bool argument) {
                return (argument ? "a" : "v") + std::to_string(index);
            };
            return ":" + place(fused->left, fused->leftIsArgument) + "," +
                   place(fused->right, fused->rightIsArgument) + "," + instructionKindName(fused->operation);
        }
        // Has to come before the general case for the same operand type: here index2 holds an
        // instruction kind and prints as its name, where the general case would print a bare
        // number.
        if (instruction.kind == Op::LocalNullTest) {
            auto* fused = static_cast<VariableOperator22*>(value);
            return ":" + std::to_string(fused->index) + "," + instructionKindName(fused->index2);
        }
        if (isVariable<VariableOperator22>(value)) {
            auto* fused = static_cast<VariableOperator22*>(value);
            return ":" + std::to_string(fused->index) + "," + std::to_string(fused->index2);
        }
        if (isVariable<VariableOperator31>(value)) {
            auto* fused = static_cast<VariableOperator31*>(value);
            // For this one kind the index is a symbol and prints as the global's name; for the
            // others it is a number.
            const std::string subject = instruction.kind == Op::JumpUnlessGlobalLess
                                            ? textOf(getSymbolMirror(fused->index))
                                            : std::to_string(fused->index);
            return ":" + subject + "," + number(fused->value) + target(fused->pc);
        }
        if (isVariable<VariableOperator32>(value)) {
            auto* fused = static_cast<VariableOperator32*>(value);
            // ConstantStep prints no local index, only its operation and value.
            const std::string local =
                instruction.kind == Op::ConstantStep ? "" : std::to_string(fused->index) + ",";
            return ":" + local + instructionKindName(fused->operation) + "," + number(fused->value);
        }
        if (isVariable<VariableOperator23>(value)) {
            return target(static_cast<VariableOperator23*>(value)->pc);
        }
        // An operand type without a form of its own shows up in the listing instead of passing for
        // no operand.
        return ":?";
    }

private:
    std::map<const InstructionNode*, int> places;
};

} // namespace

std::string disassemble(const InstructionList& list) {
    const Printer printer(list);
    std::string out;
    for (InstructionNode* node = list.getHead(); node != nullptr; node = node->next) {
        // The space goes before each word but the first, so the text has none at its end and an
        // empty list gives an empty text.
        if (!out.empty()) {
            out += ' ';
        }
        out += instructionKindName(node->value.kind) + printer.operand(node->value);
    }
    return out;
}

int compileInto(InstructionList& list, const std::string& source, bool optimize, Compiled& compiled) {
    Zelo::Kor::Stream::MemoryRead reader;
    reader.open(source.data(), static_cast<std::uint32_t>(source.size()));
    Input input(&reader);
    Asm assembler;
    assembler.setInstructionList(&list);
    assembler.setOptimizing(optimize);
    {
        // The parser lives in this block only, so it is gone before the assembler lets go of the
        // list. Its error text is copied out while it still exists.
        Parser parser;
        parser.init(&input, &assembler, getSymbol(String(("@" + source).c_str())));
        compiled.result = parser.parse();
        compiled.error = parser.errorText();
    }
    // This is where reading stopped, which is the place reported for an error; it is filled in
    // after a success too.
    compiled.line = input.line();
    compiled.column = input.column();
    // The list belongs to the caller and lives on, so the assembler is detached before it goes out
    // of scope.
    assembler.setInstructionList(nullptr);
    return compiled.result;
}

Compiled compileText(const std::string& source, bool optimize) {
    TPointer<InstructionList> list = newInstructionList();
    Compiled compiled;
    compileInto(*list, source, optimize, compiled);
    compiled.listing = disassemble(*list);
    for (InstructionNode* node = list->getHead(); node != nullptr; node = node->next) {
        ++compiled.instructions;
    }
    return compiled;
}

// Compiles first and runs only what compiled. The list is declared before the context and is
// therefore destroyed after it, so the context's pointers into the list hold for the whole run.
std::string runText(const std::string& source, bool optimize) {
    TPointer<InstructionList> list = newInstructionList();
    Compiled compiled;
    // The reason is dropped here; listing gives it for the same source.
    if (compileInto(*list, source, optimize, compiled) != 0) {
        return "compile error";
    }
    TPointer<InstructionContext> context = InstructionContext::newContext();
    context->initSymbols();
    // The outermost code needs a function frame of its own before the loop starts, and its "this"
    // is undefined.
    context->pushFunction()->thisObject = getValueUndefined().get();
    context->instructionList = list.get();
    // Execution begins at the first instruction of the list.
    context->pc = list->getHead();
    // After a failed run the uncaught error lies on top of the context's stack, and its "message"
    // is what gets reported. Any other state counts as a finished run.
    if (runLoop(*context) == runStateFailed) {
        Variable* error = context->top();
        return "error: " + textOf(error->operatorReference(getSymbol(String("message")))->toString());
    }
    return textOf(getGlobalObject()->operatorReference(getSymbol(String("out")))->toString());
}

std::string listing(const std::string& source, bool optimize) {
    const Compiled compiled = compileText(source, optimize);
    if (compiled.result != 0) {
        return "error: " + compiled.error + " at " + std::to_string(compiled.line) + ":" +
               std::to_string(compiled.column);
    }
    return compiled.listing;
}

} // namespace Nuvra::Script::Testing
