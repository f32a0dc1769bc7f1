#include "script/compiler/parser.hpp"

namespace Nuvra::Script {

bool Parser::statement() {
    const Nesting nesting(*this);
    if (!nesting.ok()) {
        return false;
    }
    if (matchChar(';')) {
        return true;
    }
    bool matched = false;
    const bool ok = keywordStatement(matched);
    if (matched) {
        return ok && !errorFlag;
    }
    if (!expression()) {
        return fail("statement expected");
    }
    emit(57);
    return require(';', "\";\" expected");
}

bool Parser::block() {
    if (!matchChar('{')) {
        return fail("\"{\" expected");
    }
    while (!matchChar('}')) {
        if (atEnd()) {
            return fail("\"}\" expected");
        }
        if (!statement()) {
            return false;
        }
    }
    return !errorFlag;
}

bool Parser::blockOrStatement() {
    return current() == '{' ? block() : statement();
}

// Keyword statements leave a following ";" to be read as an empty statement.
bool Parser::keywordStatement(bool& matched) {
    struct Keyword {
        const char* word;
        bool (Parser::*compile)();
    };
    static constexpr Keyword keywords[] = {
        {"var", &Parser::statementVar},
        {"if", &Parser::statementIf},
        {"for", &Parser::statementFor},
        {"function", &Parser::statementFunctionDeclaration},
        {"return", &Parser::statementReturnValue},
        {"break", &Parser::statementBreak},
        {"continue", &Parser::statementContinue},
        {"while", &Parser::statementWhile},
        {"try", &Parser::statementTry},
        {"throw", &Parser::statementThrow},
        {"switch", &Parser::statementSwitch},
        {"do", &Parser::statementDo},
        {"yield", &Parser::statementYield},
    };
    for (const Keyword& keyword : keywords) {
        if (matchKeyword(keyword.word)) {
            matched = true;
            return (this->*keyword.compile)();
        }
    }
    return false;
}

bool Parser::statementBreak() {
    return emit(53) != nullptr;
}

bool Parser::statementContinue() {
    return emit(54) != nullptr;
}

bool Parser::statementVar() {
    std::string name;
    if (!readName(name)) {
        return true;
    }
    for (;;) {
        if (!varName(name, false) || !expression(true)) {
            return fail("declaration expected");
        }
        emit(57);
        if (!matchChar(',')) {
            break;
        }
        if (!readName(name)) {
            return fail("name expected");
        }
    }
    if (current() != ';' || atEnd()) {
        return fail("\";\" expected");
    }
    return true;
}

// Declares a "var" name; the main token keeps it, as the expression that follows reads it.
bool Parser::varName(const std::string& name, bool forLoop) {
    if (isArgumentOfCurrent(name)) {
        return fail("var redeclares an argument");
    }
    if (!inFunction()) {
        return !forLoop || emit(77, name) != nullptr;
    }
    const std::uint32_t index = declareLocal(name);
    functions.back().hints |= hintVariables;
    return !forLoop || emitIndex(108, index) != nullptr;
}

bool Parser::statementIf() {
    if (!requireParenthesised()) {
        return false;
    }
    InstructionNode* whenFalse = emitJump(49);
    if (current() != '{') {
        if (!statement()) {
            return false;
        }
        link(whenFalse, label());
        return !errorFlag;
    }
    if (!block()) {
        return false;
    }
    if (!matchKeyword("else")) {
        link(whenFalse, label());
        return !errorFlag;
    }
    InstructionNode* toEnd = emitJump(50);
    link(whenFalse, label());
    if (!blockOrStatement()) {
        return false;
    }
    link(toEnd, label());
    return !errorFlag;
}

// A loop's block context with its break target (returned, to be linked) and continue target
// (the block's own start when none is given).
InstructionNode* Parser::enterLoop(InstructionNode* continueTarget) {
    InstructionNode* start = emit(47);
    InstructionNode* setBreak = emitJump(51);
    emitJump(52, continueTarget != nullptr ? continueTarget : start);
    return setBreak;
}

bool Parser::statementWhile() {
    InstructionNode* setBreak = enterLoop(nullptr);
    const Asm::Anchor condition(*assembler, label());
    if (!requireParenthesised()) {
        return false;
    }
    InstructionNode* whenFalse = emitJump(49);
    if (!blockOrStatement()) {
        return false;
    }
    emitJump(50, condition.node());
    return leaveBlock(whenFalse, setBreak);
}

// The end of a loop or switch block: the exit jump lands on the block's end, break after it.
bool Parser::leaveBlock(InstructionNode* exitJump, InstructionNode* setBreak) {
    link(exitJump, label());
    emit(48);
    link(setBreak, label());
    return !errorFlag;
}

bool Parser::statementDo() {
    if (current() != '{') {
        return fail("\"{\" expected after do");
    }
    const Asm::Anchor start(*assembler, label());
    emit(47);
    InstructionNode* setBreak = emitJump(51);
    // continue goes to the condition, after the body's block, as in while
    InstructionNode* setContinue = emitJump(52);
    if (!block()) {
        return false;
    }
    emit(48);
    if (!matchKeyword("while")) {
        return fail("\"while\" expected");
    }
    link(setContinue, label());
    if (!requireParenthesised()) {
        return false;
    }
    emitJump(55, start.node());
    link(setBreak, label());
    return !errorFlag;
}

bool Parser::statementFor() {
    if (!require('(', "\"(\" expected")) {
        return false;
    }
    const bool declared = matchKeyword("var");
    std::string name;
    if (!readName(name)) {
        return forCounting({}, declared);
    }
    if (matchKeyword("in")) {
        return forIteration(name, declared, false);
    }
    if (matchKeyword("of")) {
        return forIteration(name, declared, true);
    }
    token.text = Token::Text(name.data(), static_cast<std::uint32_t>(name.size()));
    return forCounting(name, declared);
}

bool Parser::forIteration(const std::string& name, bool declared, bool values) {
    if (declared) {
        if (!varName(name, true)) {
            return false;
        }
    } else if (!emitName(name, Want::Reference, nullptr)) {
        return false;
    }
    emit(114);
    if (!requireExpression("expression expected") || !require(')', "\")\" expected")) {
        return false;
    }
    emit(values ? 117 : 115);
    InstructionNode* test = emitJump(49);
    InstructionNode* toBody = emitJump(50);
    InstructionNode* step = emit(116);
    emitJump(50, test);
    link(toBody, label());
    return loopBody(step, test);
}

bool Parser::forCounting(std::string firstName, bool declared) {
    bool nameRead = !firstName.empty();
    while (nameRead || !(current() == ';' && !atEnd())) {
        if (!nameRead && !readName(firstName)) {
            return fail("name expected");
        }
        if (declared && !varName(firstName, false)) {
            return false;
        }
        if (!expression(true)) {
            return fail("expression expected");
        }
        emit(57);
        nameRead = false;
        if (!matchChar(',')) {
            break;
        }
    }
    if (!require(';', "\";\" expected")) {
        return false;
    }
    const Asm::Anchor condition(*assembler, label());
    if (!expression()) {
        if (errorFlag) {
            return false;
        }
        emit(100, "true");
    }
    if (!require(';', "\";\" expected")) {
        return false;
    }
    InstructionNode* whenFalse = emitJump(49);
    InstructionNode* toBody = emitJump(50);
    const Asm::Anchor step(*assembler, label());
    while (!matchChar(')')) {
        if (!requireExpression("expression expected")) {
            return false;
        }
        emit(57);
        if (!matchChar(',') && current() != ')') {
            return fail("\")\" expected");
        }
    }
    emitJump(50, condition.node());
    link(toBody, label());
    return loopBody(step.node(), whenFalse);
}

// Every loop body has its own block context, a single statement too, so that break and
// continue in it act on this loop.
bool Parser::loopBody(InstructionNode* step, InstructionNode* exitJump) {
    InstructionNode* setBreak = enterLoop(step);
    if (!blockOrStatement()) {
        return false;
    }
    emit(48);
    emitJump(50, step);
    InstructionNode* end = label();
    link(setBreak, end);
    link(exitJump, end);
    return !errorFlag;
}

bool Parser::statementSwitch() {
    if (!requireParenthesised() || !require('{', "\"{\" expected")) {
        return false;
    }
    emit(47);
    InstructionNode* setBreak = emitJump(51);
    emit(118);
    if (!matchKeyword("case")) {
        return fail("\"case\" expected");
    }
    if (!requireExpression("case value expected") || !require(':', "\":\" expected")) {
        return false;
    }
    emit(119);
    emit(9);
    InstructionNode* test = emitJump(49);
    while (!matchChar('}')) {
        if (atEnd()) {
            return fail("\"}\" expected");
        }
        if (matchKeyword("case")) {
            InstructionNode* fallThrough = emitJump(50);
            link(test, label());
            if (!requireExpression("case value expected") || !require(':', "\":\" expected")) {
                return false;
            }
            emit(119);
            emit(9);
            test = emitJump(49);
            link(fallThrough, label());
        } else if (matchKeyword("default")) {
            if (!require(':', "\":\" expected")) {
                return false;
            }
            link(test, label());
            test = nullptr;
        } else if (!blockOrStatement()) {
            return false;
        }
    }
    return leaveBlock(test, setBreak);
}

// The finally block runs on every way out of the try block: its target (kind 62) names the
// first instruction of the finally body, and the catch block sets the same targets again.
bool Parser::statementTry() {
    if (current() != '{') {
        return fail("\"{\" expected after try");
    }
    emit(47);
    emit(136);
    InstructionNode* setCatch = emitJump(61);
    InstructionNode* setFinally = emitJump(62);
    InstructionNode* afterFinally[4];
    for (std::uint32_t i = 0; i < 4; ++i) {
        afterFinally[i] = emitJump(67 + i);
    }
    if (!handlerBlock()) {
        return false;
    }
    emit(48);
    InstructionNode* toEnd = emitJump(50);
    static constexpr std::uint32_t continuations[] = {53, 54, 60, 63};
    InstructionNode* stubs[4];
    for (std::uint32_t i = 0; i < 4; ++i) {
        stubs[i] = emit(continuations[i]);
        link(afterFinally[i], stubs[i]);
    }
    InstructionNode* catchFinally = nullptr;
    if (matchKeyword("catch")) {
        std::string name;
        if (!require('(', "\"(\" expected") || !readName(name) || !require(')', "\")\" expected")) {
            return fail("catch variable expected");
        }
        link(setCatch, emit(105));
        emit(77, name);
        emit(98);
        if (current() != '{') {
            return fail("\"{\" expected");
        }
        emit(47);
        catchFinally = emitJump(62);
        for (std::uint32_t i = 0; i < 4; ++i) {
            emitJump(67 + i, stubs[i]);
        }
        if (!handlerBlock()) {
            return false;
        }
        emit(48);
        if (!matchKeyword("finally")) {
            link(toEnd, label());
            return !errorFlag;
        }
    } else if (!matchKeyword("finally")) {
        return fail("\"catch\" or \"finally\" expected");
    }
    if (current() != '{') {
        return fail("\"{\" expected");
    }
    link(toEnd, emit(47));
    InstructionNode* body = label();
    link(setFinally, body);
    link(catchFinally, body);
    if (!handlerBlock()) {
        return false;
    }
    return emit(48) != nullptr;
}

// A call inside a handler is no tail call: the handler must still run in this function's frame.
bool Parser::handlerBlock() {
    ++handlers();
    const bool ok = block();
    --handlers();
    return ok;
}

bool Parser::statementReturnValue() {
    return statementReturn(60);
}

bool Parser::statementYield() {
    hints() |= hintYield;
    return statementReturn(113);
}

// "return" and "yield": the value, or undefined when ";" follows.
bool Parser::statementReturn(std::uint32_t kind) {
    if (current() == ';' && !atEnd()) {
        emit(3);
    } else if (!requireExpression("expression expected")) {
        return false;
    }
    return emitReturn(kind) != nullptr;
}

// Inside a handler the return stays apart from the call before it, which the optimiser would
// otherwise turn into a tail call that gives the frame away.
InstructionNode* Parser::emitReturn(std::uint32_t kind) {
    if (handlers() == 0) {
        return emit(kind);
    }
    const bool optimizing = assembler->isOptimizing();
    assembler->setOptimizing(false);
    InstructionNode* node = emit(kind);
    assembler->setOptimizing(optimizing);
    return node;
}

bool Parser::statementThrow() {
    return requireExpression("expression expected") && emit(63) != nullptr;
}

} // namespace Nuvra::Script
