#include "script/compiler/parser.hpp"

#include <array>

namespace Nuvra::Script {

void Parser::statement() {
    const Nesting nesting(depth, deeper());
    if (matchChar(';')) {
        return;
    }
    if (keywordStatement()) {
        return;
    }
    if (!expression()) {
        fail(CompileError::statementExpected);
    }
    emit(Op::Pop);
    require(';', CompileError::semicolonExpected);
}

void Parser::block() {
    if (!matchChar('{')) {
        fail(CompileError::openBraceExpected);
    }
    while (!matchChar('}')) {
        if (atEnd()) {
            fail(CompileError::closeBraceExpected);
        }
        statement();
    }
}

void Parser::blockOrStatement() {
    if (current() == '{') {
        block();
    } else {
        statement();
    }
}

// Keyword statements leave a following ";" to be read as an empty statement. False when no
// keyword starts the statement.
bool Parser::keywordStatement() {
    struct Keyword {
        const char* word;
        void (Parser::*compile)();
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
            (this->*keyword.compile)();
            return true;
        }
    }
    return false;
}

void Parser::statementBreak() {
    emit(Op::Break);
}

void Parser::statementContinue() {
    emit(Op::Continue);
}

void Parser::statementVar() {
    std::string name;
    if (!readName(name)) {
        return;
    }
    for (;;) {
        varName(name, false);
        if (!expression(true)) {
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
}

// Declares a "var" name; the main token keeps it, as the expression that follows reads it.
void Parser::varName(const std::string& name, bool forLoop) {
    if (isArgumentOfCurrent(name)) {
        fail("var redeclares an argument");
    }
    if (!inFunction()) {
        if (forLoop) {
            emit(Op::ReferenceGlobal, name);
        }
        return;
    }
    const std::uint32_t index = declareLocal(name);
    functions.back().hints |= hintVariables;
    if (forLoop) {
        emitIndex(Op::ReferenceVariable, index);
    }
}

void Parser::statementIf() {
    requireParenthesised();
    InstructionNode* whenFalse = emitJump(Op::JumpIfFalse);
    if (current() != '{') {
        statement();
        link(whenFalse, label());
        return;
    }
    block();
    if (!matchKeyword("else")) {
        link(whenFalse, label());
        return;
    }
    InstructionNode* toEnd = emitJump(Op::Jump);
    link(whenFalse, label());
    blockOrStatement();
    link(toEnd, label());
}

// A loop's block context with its break target (returned, to be linked) and continue target
// (the block's own start when none is given).
InstructionNode* Parser::enterLoop(InstructionNode* continueTarget) {
    InstructionNode* start = emit(Op::EnterBlock);
    InstructionNode* setBreak = emitJump(Op::SetBreak);
    emitJump(Op::SetContinue, continueTarget != nullptr ? continueTarget : start);
    return setBreak;
}

void Parser::statementWhile() {
    InstructionNode* setBreak = enterLoop(nullptr);
    const Asm::Anchor condition(*assembler, label());
    requireParenthesised();
    InstructionNode* whenFalse = emitJump(Op::JumpIfFalse);
    blockOrStatement();
    emitJump(Op::Jump, condition.node());
    leaveBlock(whenFalse, setBreak);
}

// The end of a loop or switch block: the exit jump lands on the block's end, break after it.
void Parser::leaveBlock(InstructionNode* exitJump, InstructionNode* setBreak) {
    link(exitJump, label());
    emit(Op::LeaveBlock);
    link(setBreak, label());
}

namespace {

// Kinds that need the loop body's block context: a break or continue, a call (a break in the
// callee, or in code it splices in, acts on the loop around the call), a generator's yield, and
// whatever keeps its state in the current block.
bool needsBlock(std::uint32_t kind) {
    switch (kind) {
    case Op::Break:
    case Op::Continue:
    case Op::Call:
    case Op::CallConstructor:
    case Op::CallWithThis:
    case Op::Apply:
    case Op::CallMember:
    case Op::CallGlobal:
    case Op::TailCall:
    case Op::TailCallConstructor:
    case Op::TailCallWithThis:
    case Op::TailApply:
    case Op::TailCallMember:
    case Op::TailCallGlobal:
    case Op::Yield:
    case Op::ForBegin:
    case Op::ForInStart:
    case Op::ForOfStart:
    case Op::ForNext:
    case Op::SwitchValue:
    case Op::EnterFunction:
        return true;
    default:
        return false;
    }
}

bool anyNeedsBlock(const InstructionNode* first) {
    for (const InstructionNode* node = first; node != nullptr; node = node->next) {
        if (needsBlock(node->value.kind)) {
            return true;
        }
    }
    return false;
}

} // namespace

void Parser::statementDo() {
    if (current() != '{') {
        fail("\"{\" expected after do");
    }
    const Asm::Anchor start(*assembler, label());
    emit(Op::EnterBlock);
    InstructionNode* setBreak = emitJump(Op::SetBreak);
    // continue goes to the condition, after the body's block, as in while
    InstructionNode* setContinue = emitJump(Op::SetContinue);
    block();
    // As in the other loops, a body that nothing can break out of runs without a block.
    const bool keepBlock = !assembler->isOptimizing() || anyNeedsBlock(setContinue->next);
    if (keepBlock) {
        emit(Op::LeaveBlock);
    }
    if (!matchKeyword("while")) {
        fail("\"while\" expected");
    }
    if (keepBlock) {
        link(setContinue, label());
    }
    requireParenthesised();
    emitJump(Op::JumpIfTrue, start.node());
    if (keepBlock) {
        link(setBreak, label());
        return;
    }
    for (InstructionNode* node : {setBreak->previous, setBreak, setContinue}) {
        assembler->removeInstruction(node);
    }
}

void Parser::statementFor() {
    require('(', CompileError::openParenthesisExpected);
    const bool declared = matchKeyword("var");
    std::string name;
    if (!readName(name)) {
        forCounting({}, declared);
        return;
    }
    if (matchKeyword("in")) {
        forIteration(name, declared, false);
        return;
    }
    if (matchKeyword("of")) {
        forIteration(name, declared, true);
        return;
    }
    token.text = Token::Text(name.data(), static_cast<std::uint32_t>(name.size()));
    forCounting(name, declared);
}

// for (x in o) S, and "of" alike:
//          ReferenceGlobal:x (a local: ReferenceVariable) ForBegin o ForInStart (of: ForOfStart)
//          Jump>test
//   step:  ForNext
//   test:  JumpIfFalse>end
//   body:  EnterBlock SetBreak>end SetContinue>step S LeaveBlock Jump>step
//   end:   Label
void Parser::forIteration(const std::string& name, bool declared, bool values) {
    if (declared) {
        varName(name, true);
    } else {
        emitName(name, Want::Reference, nullptr);
    }
    emit(Op::ForBegin);
    requireExpression(CompileError::expressionExpected);
    require(')', CompileError::closeParenthesisExpected);
    emit(values ? Op::ForOfStart : Op::ForInStart);
    InstructionNode* toTest = emitJump(Op::Jump);
    InstructionNode* step = emit(Op::ForNext);
    InstructionNode* test = emitJump(Op::JumpIfFalse);
    link(toTest, test);
    loopBody(step, test);
}

// for (init; cond; next) S:
//          init Pop ... Jump>cond
//   step:  next Pop ...                    (compiled after cond, then moved before it)
//   cond:  cond (none: PushBoolean:true) JumpIfFalse>end
//   body:  EnterBlock SetBreak>end SetContinue>step S LeaveBlock Jump>step
//   end:   Label
// so that an iteration takes one jump.
void Parser::forCounting(std::string firstName, bool declared) {
    bool nameRead = !firstName.empty();
    while (nameRead || !(current() == ';' && !atEnd())) {
        if (!nameRead && !readName(firstName)) {
            fail(CompileError::nameExpected);
        }
        if (declared) {
            varName(firstName, false);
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
    require(';', CompileError::semicolonExpected);
    InstructionNode* toCondition = emitJump(Op::Jump);
    const Asm::Anchor condition(*assembler, label());
    if (!expression()) {
        emit(Op::PushBoolean, "true");
    }
    require(';', CompileError::semicolonExpected);
    InstructionNode* whenFalse = emitJump(Op::JumpIfFalse);
    InstructionNode* beforeStep = assembler->getInstructionList()->getTail();
    while (!matchChar(')')) {
        requireExpression(CompileError::expressionExpected);
        emit(Op::Pop);
        if (!matchChar(',') && current() != ')') {
            fail(CompileError::closeParenthesisExpected);
        }
    }
    InstructionNode* step = beforeStep->next;
    if (step != nullptr) {
        assembler->moveNewestRunAfter(toCondition, step);
    } else {
        step = condition.node();
    }
    link(toCondition, condition.node());
    // Scanned before the body exists: the step and the condition are all that follows the jump.
    const bool plainRounds = !anyNeedsBlock(toCondition->next);
    loopBody(step, whenFalse, plainRounds ? toCondition : nullptr, &condition);
}

// Every loop body has its own block context, a single statement too, so that break and
// continue in it act on this loop. When optimising, a body that nothing can break out of runs
// without one, and a counting loop whose step and condition make no call (`toCondition`, its
// jump to the condition) keeps one block over all its rounds:
//          init Jump>enter
//   enter: EnterBlock SetBreak>end SetContinue>again Jump>cond
//   again: EnterBlock SetBreak>end SetContinue>again    (continue leaves the block: re-enter)
//   step:  next Pop ...
//   cond:  cond JumpIfFalse>leave
//   body:  S Jump>step
//   leave: LeaveBlock
//   end:   Label
void Parser::loopBody(InstructionNode* step, InstructionNode* exitJump, InstructionNode* toCondition,
                      const Asm::Anchor* condition) {
    InstructionNode* setBreak = enterLoop(step);
    InstructionNode* setContinue = setBreak->next;
    blockOrStatement();
    const bool optimizing = assembler->isOptimizing();
    const bool keepBlock = !optimizing || anyNeedsBlock(setContinue->next);
    const bool blockPerRound = keepBlock && (!optimizing || toCondition == nullptr);
    if (blockPerRound) {
        emit(Op::LeaveBlock);
    }
    emitJump(Op::Jump, step);
    InstructionNode* leave = nullptr;
    std::array<InstructionNode*, 2> entryBreaks{};
    if (keepBlock && !blockPerRound) {
        leave = emit(Op::LeaveBlock);
        entryBreaks = enterOnce(toCondition, condition->node());
    }
    // Made last: a label is taken over by the instruction that follows it.
    InstructionNode* end = label();
    link(exitJump, leave != nullptr ? leave : end);
    if (blockPerRound) {
        link(setBreak, end);
        return;
    }
    for (InstructionNode* node : entryBreaks) {
        if (node != nullptr) {
            link(node, end);
        }
    }
    for (InstructionNode* node : {setBreak->previous, setBreak, setContinue}) {
        assembler->removeInstruction(node);
    }
}

// The two entries of a counting loop's block, put after its jump to the condition (loopBody);
// answers their break settings, for the caller to link.
std::array<InstructionNode*, 2> Parser::enterOnce(InstructionNode* toCondition, InstructionNode* condition) {
    InstructionNode* enter = emit(Op::EnterBlock);
    InstructionNode* firstBreak = emitJump(Op::SetBreak);
    InstructionNode* continueFirst = emitJump(Op::SetContinue);
    emitJump(Op::Jump, condition);
    InstructionNode* again = emit(Op::EnterBlock);
    InstructionNode* againBreak = emitJump(Op::SetBreak);
    link(emitJump(Op::SetContinue), again);
    link(continueFirst, again);
    assembler->moveNewestRunAfter(toCondition, enter);
    link(toCondition, enter);
    return {firstBreak, againBreak};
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
void Parser::statementSwitch() {
    requireParenthesised();
    require('{', CompileError::openBraceExpected);
    emit(Op::EnterBlock);
    InstructionNode* setBreak = emitJump(Op::SetBreak);
    emit(Op::SwitchValue);
    if (!matchKeyword("case")) {
        fail("\"case\" expected");
    }
    requireExpression(CompileError::caseValueExpected);
    require(':', CompileError::colonExpected);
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
            requireExpression(CompileError::caseValueExpected);
            require(':', CompileError::colonExpected);
            emit(Op::PushSwitchValue);
            emit(Op::Equal);
            test = emitJump(Op::JumpIfFalse);
            link(fallThrough, label());
        } else if (matchKeyword("default")) {
            require(':', CompileError::colonExpected);
            link(test, label());
            test = nullptr;
        } else {
            blockOrStatement();
        }
    }
    leaveBlock(test, setBreak);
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
void Parser::statementTry() {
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
    handlerBlock();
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
        require('(', CompileError::openParenthesisExpected);
        if (!readName(name)) {
            fail("catch variable expected");
        }
        require(')', CompileError::closeParenthesisExpected);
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
        handlerBlock();
        emit(Op::LeaveBlock);
        if (!matchKeyword("finally")) {
            link(toEnd, label());
            return;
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
    handlerBlock();
    emit(Op::LeaveBlock);
}

// A call inside a handler is no tail call: the handler must still run in this function's frame.
void Parser::handlerBlock() {
    const Zelo::Kor::Language::TemporaryChange<std::uint32_t> inHandler(handlers(), handlers() + 1);
    block();
}

void Parser::statementReturnValue() {
    statementReturn(Op::Return);
}

void Parser::statementYield() {
    hints() |= hintYield;
    statementReturn(Op::Yield);
}

// "return" and "yield": the value, or undefined when ";" follows.
void Parser::statementReturn(std::uint32_t kind) {
    if (current() == ';' && !atEnd()) {
        emit(Op::PushUndefined);
    } else {
        requireExpression(CompileError::expressionExpected);
    }
    emitReturn(kind);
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

void Parser::statementThrow() {
    requireExpression(CompileError::expressionExpected);
    emit(Op::Throw);
}

} // namespace Nuvra::Script
