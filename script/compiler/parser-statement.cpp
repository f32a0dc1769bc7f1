#include "script/compiler/parser.hpp"

namespace Nuvra::Script {

bool Parser::statement() {
    const Nesting nesting(depth, deeper());
    if (matchChar(';')) {
        return true;
    }
    bool matched = false;
    const bool ok = keywordStatement(matched);
    if (matched) {
        return ok;
    }
    if (!expression()) {
        fail(CompileError::statementExpected);
    }
    emit(Op::Pop);
    return require(';', CompileError::semicolonExpected);
}

bool Parser::block() {
    if (!matchChar('{')) {
        fail(CompileError::openBraceExpected);
    }
    while (!matchChar('}')) {
        if (atEnd()) {
            fail(CompileError::closeBraceExpected);
        }
        if (!statement()) {
            return false;
        }
    }
    return true;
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
    return emit(Op::Break) != nullptr;
}

bool Parser::statementContinue() {
    return emit(Op::Continue) != nullptr;
}

bool Parser::statementVar() {
    std::string name;
    if (!readName(name)) {
        return true;
    }
    for (;;) {
        if (!varName(name, false) || !expression(true)) {
            fail("declaration expected");
        }
        emit(Op::Pop);
        if (!matchChar(',')) {
            break;
        }
        if (!readName(name)) {
            fail(CompileError::nameExpected);
        }
    }
    if (current() != ';' || atEnd()) {
        fail(CompileError::semicolonExpected);
    }
    return true;
}

// Declares a "var" name; the main token keeps it, as the expression that follows reads it.
bool Parser::varName(const std::string& name, bool forLoop) {
    if (isArgumentOfCurrent(name)) {
        fail("var redeclares an argument");
    }
    if (!inFunction()) {
        return !forLoop || emit(Op::ReferenceGlobal, name) != nullptr;
    }
    const std::uint32_t index = declareLocal(name);
    functions.back().hints |= hintVariables;
    return !forLoop || emitIndex(Op::ReferenceVariable, index) != nullptr;
}

bool Parser::statementIf() {
    if (!requireParenthesised()) {
        return false;
    }
    InstructionNode* whenFalse = emitJump(Op::JumpIfFalse);
    if (current() != '{') {
        if (!statement()) {
            return false;
        }
        link(whenFalse, label());
        return true;
    }
    if (!block()) {
        return false;
    }
    if (!matchKeyword("else")) {
        link(whenFalse, label());
        return true;
    }
    InstructionNode* toEnd = emitJump(Op::Jump);
    link(whenFalse, label());
    if (!blockOrStatement()) {
        return false;
    }
    link(toEnd, label());
    return true;
}

// A loop's block context with its break target (returned, to be linked) and continue target
// (the block's own start when none is given).
InstructionNode* Parser::enterLoop(InstructionNode* continueTarget) {
    InstructionNode* start = emit(Op::EnterBlock);
    InstructionNode* setBreak = emitJump(Op::SetBreak);
    emitJump(Op::SetContinue, continueTarget != nullptr ? continueTarget : start);
    return setBreak;
}

bool Parser::statementWhile() {
    InstructionNode* setBreak = enterLoop(nullptr);
    const Asm::Anchor condition(*assembler, label());
    if (!requireParenthesised()) {
        return false;
    }
    InstructionNode* whenFalse = emitJump(Op::JumpIfFalse);
    if (!blockOrStatement()) {
        return false;
    }
    emitJump(Op::Jump, condition.node());
    return leaveBlock(whenFalse, setBreak);
}

// The end of a loop or switch block: the exit jump lands on the block's end, break after it.
bool Parser::leaveBlock(InstructionNode* exitJump, InstructionNode* setBreak) {
    link(exitJump, label());
    emit(Op::LeaveBlock);
    link(setBreak, label());
    return true;
}

bool Parser::statementDo() {
    if (current() != '{') {
        fail("\"{\" expected after do");
    }
    const Asm::Anchor start(*assembler, label());
    emit(Op::EnterBlock);
    InstructionNode* setBreak = emitJump(Op::SetBreak);
    // continue goes to the condition, after the body's block, as in while
    InstructionNode* setContinue = emitJump(Op::SetContinue);
    if (!block()) {
        return false;
    }
    emit(Op::LeaveBlock);
    if (!matchKeyword("while")) {
        fail("\"while\" expected");
    }
    link(setContinue, label());
    if (!requireParenthesised()) {
        return false;
    }
    emitJump(Op::JumpIfTrue, start.node());
    link(setBreak, label());
    return true;
}

bool Parser::statementFor() {
    if (!require('(', CompileError::openParenthesisExpected)) {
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

// for (x in o) S, and "of" alike:
//          ReferenceGlobal:x (a local: ReferenceVariable) ForBegin o ForInStart (of: ForOfStart)
//   test:  JumpIfFalse>end Jump>body
//   step:  ForNext Jump>test
//   body:  EnterBlock SetBreak>end SetContinue>step S LeaveBlock Jump>step
//   end:   Label
bool Parser::forIteration(const std::string& name, bool declared, bool values) {
    if (declared) {
        if (!varName(name, true)) {
            return false;
        }
    } else if (!emitName(name, Want::Reference, nullptr)) {
        return false;
    }
    emit(Op::ForBegin);
    if (!requireExpression(CompileError::expressionExpected) ||
        !require(')', CompileError::closeParenthesisExpected)) {
        return false;
    }
    emit(values ? Op::ForOfStart : Op::ForInStart);
    InstructionNode* test = emitJump(Op::JumpIfFalse);
    InstructionNode* toBody = emitJump(Op::Jump);
    InstructionNode* step = emit(Op::ForNext);
    emitJump(Op::Jump, test);
    link(toBody, label());
    return loopBody(step, test);
}

// for (init; cond; next) S:
//          init Pop ...
//   cond:  cond (none: PushBoolean:true) JumpIfFalse>end Jump>body
//   step:  next Pop ... Jump>cond
//   body:  EnterBlock SetBreak>end SetContinue>step S LeaveBlock Jump>step
//   end:   Label
bool Parser::forCounting(std::string firstName, bool declared) {
    bool nameRead = !firstName.empty();
    while (nameRead || !(current() == ';' && !atEnd())) {
        if (!nameRead && !readName(firstName)) {
            fail(CompileError::nameExpected);
        }
        if (declared && !varName(firstName, false)) {
            return false;
        }
        if (!expression(true)) {
            fail(CompileError::expressionExpected);
        }
        emit(Op::Pop);
        nameRead = false;
        if (!matchChar(',')) {
            break;
        }
    }
    if (!require(';', CompileError::semicolonExpected)) {
        return false;
    }
    const Asm::Anchor condition(*assembler, label());
    if (!expression()) {
        emit(Op::PushBoolean, "true");
    }
    if (!require(';', CompileError::semicolonExpected)) {
        return false;
    }
    InstructionNode* whenFalse = emitJump(Op::JumpIfFalse);
    InstructionNode* toBody = emitJump(Op::Jump);
    const Asm::Anchor step(*assembler, label());
    while (!matchChar(')')) {
        if (!requireExpression(CompileError::expressionExpected)) {
            return false;
        }
        emit(Op::Pop);
        if (!matchChar(',') && current() != ')') {
            fail(CompileError::closeParenthesisExpected);
        }
    }
    emitJump(Op::Jump, condition.node());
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
    emit(Op::LeaveBlock);
    emitJump(Op::Jump, step);
    InstructionNode* end = label();
    link(setBreak, end);
    link(exitJump, end);
    return true;
}

// switch (v) { case a: A case b: B default: D }:
//          v EnterBlock SetBreak>out SwitchValue
//          a PushSwitchValue Equal JumpIfFalse>next
//          A Jump>bodyB                          (a case falls through into the next body)
//   next:  b PushSwitchValue Equal JumpIfFalse>dflt
//   bodyB: B
//   dflt:  D                                     (no default: the last test goes to end)
//   end:   LeaveBlock
//   out:   Label                                 (where break goes)
bool Parser::statementSwitch() {
    if (!requireParenthesised() || !require('{', CompileError::openBraceExpected)) {
        return false;
    }
    emit(Op::EnterBlock);
    InstructionNode* setBreak = emitJump(Op::SetBreak);
    emit(Op::SwitchValue);
    if (!matchKeyword("case")) {
        fail("\"case\" expected");
    }
    if (!requireExpression(CompileError::caseValueExpected) || !require(':', CompileError::colonExpected)) {
        return false;
    }
    emit(Op::PushSwitchValue);
    emit(Op::Equal);
    InstructionNode* test = emitJump(Op::JumpIfFalse);
    while (!matchChar('}')) {
        if (atEnd()) {
            fail(CompileError::closeBraceExpected);
        }
        if (matchKeyword("case")) {
            InstructionNode* fallThrough = emitJump(Op::Jump);
            link(test, label());
            if (!requireExpression(CompileError::caseValueExpected) ||
                !require(':', CompileError::colonExpected)) {
                return false;
            }
            emit(Op::PushSwitchValue);
            emit(Op::Equal);
            test = emitJump(Op::JumpIfFalse);
            link(fallThrough, label());
        } else if (matchKeyword("default")) {
            if (!require(':', CompileError::colonExpected)) {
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

// The finally block runs on every way out of the try block: its target (SetFinally) names the
// first instruction of the finally body, and the catch block sets the same targets again.
// try { A } catch (e) { B } finally { C }:
//          EnterBlock TryMark SetCatch>catch SetFinally>fin
//          SetBreakAfterFinally>brk SetContinueAfterFinally>cnt SetReturnAfterFinally>ret
//          SetThrowAfterFinally>thr A LeaveBlock Jump>end
//   brk:   Break  cnt: Continue  ret: Return  thr: Throw   (each way out, resumed after C)
//   catch: CatchStackTrace ReferenceGlobal:e StoreReference EnterBlock SetFinally>fin
//          SetBreakAfterFinally>brk ... SetThrowAfterFinally>thr B LeaveBlock
//   end:   EnterBlock                            (no finally: Label, and the statement ends)
//   fin:   C LeaveBlock
bool Parser::statementTry() {
    if (current() != '{') {
        fail("\"{\" expected after try");
    }
    emit(Op::EnterBlock);
    emit(Op::TryMark);
    InstructionNode* setCatch = emitJump(Op::SetCatch);
    InstructionNode* setFinally = emitJump(Op::SetFinally);
    InstructionNode* afterFinally[4];
    for (std::uint32_t i = 0; i < 4; ++i) {
        afterFinally[i] = emitJump(Op::SetBreakAfterFinally + i);
    }
    if (!handlerBlock()) {
        return false;
    }
    emit(Op::LeaveBlock);
    InstructionNode* toEnd = emitJump(Op::Jump);
    static constexpr std::uint32_t continuations[] = {Op::Break, Op::Continue, Op::Return, Op::Throw};
    InstructionNode* stubs[4];
    for (std::uint32_t i = 0; i < 4; ++i) {
        stubs[i] = emit(continuations[i]);
        link(afterFinally[i], stubs[i]);
    }
    InstructionNode* catchFinally = nullptr;
    if (matchKeyword("catch")) {
        std::string name;
        if (!require('(', CompileError::openParenthesisExpected) || !readName(name) ||
            !require(')', CompileError::closeParenthesisExpected)) {
            fail("catch variable expected");
        }
        link(setCatch, emit(Op::CatchStackTrace));
        emit(Op::ReferenceGlobal, name);
        emit(Op::StoreReference);
        if (current() != '{') {
            fail(CompileError::openBraceExpected);
        }
        emit(Op::EnterBlock);
        catchFinally = emitJump(Op::SetFinally);
        for (std::uint32_t i = 0; i < 4; ++i) {
            emitJump(Op::SetBreakAfterFinally + i, stubs[i]);
        }
        if (!handlerBlock()) {
            return false;
        }
        emit(Op::LeaveBlock);
        if (!matchKeyword("finally")) {
            link(toEnd, label());
            return true;
        }
    } else if (!matchKeyword("finally")) {
        fail("\"catch\" or \"finally\" expected");
    }
    if (current() != '{') {
        fail(CompileError::openBraceExpected);
    }
    link(toEnd, emit(Op::EnterBlock));
    InstructionNode* body = label();
    link(setFinally, body);
    link(catchFinally, body);
    if (!handlerBlock()) {
        return false;
    }
    return emit(Op::LeaveBlock) != nullptr;
}

// A call inside a handler is no tail call: the handler must still run in this function's frame.
bool Parser::handlerBlock() {
    const Zelo::Kor::Language::TemporaryChange<std::uint32_t> inHandler(handlers(), handlers() + 1);
    return block();
}

bool Parser::statementReturnValue() {
    return statementReturn(Op::Return);
}

bool Parser::statementYield() {
    hints() |= hintYield;
    return statementReturn(Op::Yield);
}

// "return" and "yield": the value, or undefined when ";" follows.
bool Parser::statementReturn(std::uint32_t kind) {
    if (current() == ';' && !atEnd()) {
        emit(Op::PushUndefined);
    } else if (!requireExpression(CompileError::expressionExpected)) {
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
    const auto unfused = assembler->pauseOptimizing();
    return emit(kind);
}

bool Parser::statementThrow() {
    return requireExpression(CompileError::expressionExpected) && emit(Op::Throw) != nullptr;
}

} // namespace Nuvra::Script
