#include "script/compiler/parser.hpp"

#include "script/compiler/source-character.hpp"
#include "script/runtime/value/variable-vm-function.hpp"

#include <algorithm>

namespace Nuvra::Script {

namespace {

void placeAt(InstructionNode* node, const SourcePlace& place) {
    node->value.position = place.position;
    node->value.line = place.line;
    node->value.column = place.column;
}

bool isIdentifier(const std::string& name) {
    return !name.empty() && isIdentifierStart(name.front()) &&
           std::all_of(name.begin(), name.end(), isIdentifierCharacter);
}

} // namespace

// A function as a statement or an operand. A named function stated on its own is assigned to
// its name; in operand position a function is a value; an anonymous function stated on its own
// is dropped.
// function f(a) { S }:
//          ReferenceGlobal:f (in a function: ReferenceVariable)   (a declaration only)
//          Function>entry-end Jump>after
//   entry: Nop S PushUndefined Return
//   end:   Nop
//   after: AssignPop (a declaration) or Label, then Pop for an anonymous function stated alone
void Parser::statementFunction(bool operand) {
    std::string name;
    const bool named = current() != '(' && readName(name);
    if (!named && current() != '(') {
        fail("function name expected");
    }
    const bool declaration = named && !operand;
    if (declaration) {
        if (inFunction()) {
            functions.back().hints |= hintVariables;
            emitIndex(Op::ReferenceVariable, newLocal(name));
        } else {
            emit(Op::ReferenceGlobal, name);
        }
    }
    InstructionNode* function = emitJump(Op::Function);
    InstructionNode* around = emitJump(Op::Jump);
    InstructionNode* entry = emit(Op::Nop);
    if (function == nullptr || entry == nullptr) {
        fail(CompileError::instructionRefused);
    }
    link(function, entry);
    SourcePlace entryPlace = place;
    entryPlace.position -= 1;

    matchChar('(');
    functions.emplace_back();
    formalArguments(functions.back());
    block();
    emit(Op::PushUndefined);
    emit(Op::Return);
    const FunctionScope scope = std::move(functions.back());
    functions.pop_back();

    InstructionNode* end = emit(Op::Nop);
    InstructionNode* after = declaration ? emit(Op::AssignPop) : label();
    link(around, after);
    placeAt(entry, entryPlace);
    SourcePlace endPlace = place;
    endPlace.position -= 1;
    placeAt(end, endPlace);
    static_cast<VariableVmFunction*>(function->value.operand.get())->endPc = end;
    assembler->setHintFlags(function, scope.hints);
    propagateOuterUses(scope);
    if (!named && !operand) {
        emit(Op::Pop);
    }
}

void Parser::statementFunctionDeclaration() {
    statementFunction(false);
}

void Parser::formalArguments(FunctionScope& scope) {
    if (matchChar(')')) {
        return;
    }
    for (std::uint32_t index = 0;; ++index) {
        std::string name;
        if (!readName(name)) {
            fail(CompileError::argumentNameExpected);
        }
        addArgument(scope, name, index);
        if (matchChar(')')) {
            return;
        }
        if (!matchChar(',')) {
            fail(CompileError::closeParenthesisExpected);
        }
    }
}

void Parser::addArgument(FunctionScope& scope, const std::string& name, std::uint32_t index) {
    if (name == "arguments") {
        fail("an argument may not be named arguments");
    }
    scope.arguments[name] = index;
}

bool Parser::declareParameters(const std::vector<std::string>& names) {
    FunctionScope scope;
    scope.holdsLocals = false;
    try {
        for (std::uint32_t index = 0; index < names.size(); ++index) {
            if (!isIdentifier(names[index])) {
                fail(CompileError::argumentNameExpected);
            }
            addArgument(scope, names[index], index);
        }
    } catch (const Failure&) {
        return false;
    }
    functions.push_back(std::move(scope));
    return true;
}

// Functions between a use and the level it reaches pass the outer values through; the level
// reached provides them.
void Parser::propagateOuterUses(const FunctionScope& scope) {
    auto mark = [this](std::uint32_t depth, std::uint32_t own, std::uint32_t through) {
        const std::size_t count = functions.size();
        for (std::uint32_t level = 1; level <= depth && level <= count; ++level) {
            functions[count - level].hints |= level < depth ? own | through : own;
        }
    };
    mark(scope.outerArgumentDepth, hintArguments, hintOuterArguments);
    mark(scope.outerLocalDepth, hintVariables, hintOuterVariables);
}

} // namespace Nuvra::Script
