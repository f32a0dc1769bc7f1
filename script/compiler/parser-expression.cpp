#include "script/compiler/parser.hpp"

#include "script/compiler/source-character.hpp"

#include <algorithm>
#include <array>

namespace Nuvra::Script {

namespace {

// Kind 44 is refused as an instruction; the table uses it to mark the conditional operator.
constexpr std::uint32_t questionKind = 44;

struct OperatorText {
    const char* text;
    std::uint32_t kind;
    int precedence;
};

// Longest first where one text begins another.
constexpr std::array<OperatorText, 34> binaryOperators = {{
    {">>>=", Op::AssignShiftRightUnsigned, 1},
    {">>>", Op::ShiftRightUnsigned, 11},
    {">>=", Op::AssignShiftRight, 1},
    {">>", Op::ShiftRight, 11},
    {">=", Op::GreaterOrEqual, 10},
    {">", Op::Greater, 10},
    {"<<=", Op::AssignShiftLeft, 1},
    {"<<", Op::ShiftLeft, 11},
    {"<=", Op::LessOrEqual, 10},
    {"<", Op::Less, 10},
    {"===", Op::StrictEqual, 9},
    {"==", Op::Equal, 9},
    {"=", Op::Assign, 1},
    {"!==", Op::StrictNotEqual, 9},
    {"!=", Op::NotEqual, 9},
    {"&&", Op::LogicalAnd, 5},
    {"&=", Op::AssignBitAnd, 1},
    {"&", Op::BitAnd, 8},
    {"||", Op::LogicalOr, 4},
    {"|=", Op::AssignBitOr, 1},
    {"|", Op::BitOr, 6},
    {"^=", Op::AssignBitXor, 1},
    {"^", Op::BitXor, 7},
    {"+=", Op::AssignAdd, 1},
    {"+", Op::Add, 12},
    {"-=", Op::AssignSubtract, 1},
    {"-", Op::Subtract, 12},
    {"*=", Op::AssignMultiply, 1},
    {"*", Op::Multiply, 13},
    {"/=", Op::AssignDivide, 1},
    {"/", Op::Divide, 13},
    {"%=", Op::AssignModulo, 1},
    {"%", Op::Modulo, 13},
    {"?", questionKind, 3},
}};

constexpr std::array<const char*, 13> assignmentTexts = {
    "++", "--", "=", "+=", "-=", "*=", "/=", "%=", "|=", "&=", "^=", "<<=", ">>="};

// Names with a fixed meaning: never a variable, never a member.
struct ReservedName {
    const char* name;
    std::uint32_t kind;
    const char* operand;
    std::uint32_t hint;
};

constexpr std::array<ReservedName, 8> reservedNames = {{
    {"undefined", Op::PushUndefined, "", 0},
    {"null", Op::PushNull, "", 0},
    {"this", Op::PushThis, "", hintThis},
    {"self", Op::Self, "", hintSelf},
    {"true", Op::PushBoolean, "true", 0},
    {"false", Op::PushBoolean, "false", 0},
    {"NaN", Op::PushNotANumber, "", 0},
    {"Infinity", Op::PushInfinity, "", 0},
}};

const ReservedName* findReserved(std::string_view name) {
    for (const ReservedName& reserved : reservedNames) {
        if (name == reserved.name) {
            return &reserved;
        }
    }
    return nullptr;
}

// The value of the digits after "0x", as a 32-bit reading of them gives it: it saturates.
std::uint32_t hexadecimalValue(std::string_view text) {
    std::uint64_t value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const int digit = digitValue(text[i], 16);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu) {
            return 0xFFFFFFFFu;
        }
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

bool Parser::requireExpression(const char* message) {
    if (!expression()) {
        fail(message);
    }
    return true;
}

bool Parser::expression(bool nameRead) {
    if (nameRead) {
        if (!chain({Pending::Name, tokenText()}, Want::Value)) {
            return false;
        }
    } else if (!expressionUnary()) {
        return false;
    }
    Operator op;
    if (!readOperator(op)) {
        return false;
    }
    while (op.kind != 0) {
        Operator next;
        if (!expressionTail(op, next)) {
            return false;
        }
        op = next;
    }
    return true;
}

bool Parser::parenthesised() {
    if (!matchChar('(')) {
        return false;
    }
    return requireExpression(CompileError::expressionExpected) &&
           require(')', CompileError::closeParenthesisExpected);
}

bool Parser::requireParenthesised() {
    if (!parenthesised()) {
        fail(CompileError::openParenthesisExpected);
    }
    return true;
}

// Precedence climbing: the left operand of op is on the stack.
bool Parser::expressionTail(Operator op, Operator& next) {
    const Nesting nesting(depth, deeper());
    next = {};
    if (op.kind == questionKind) {
        return conditional();
    }
    if (!expressionUnary()) {
        fail(CompileError::operandExpected);
    }
    if (!readOperator(next)) {
        return false;
    }
    while (next.kind != 0 &&
           (next.precedence > op.precedence || (next.precedence == op.precedence && next.rightAssociative))) {
        Operator after;
        if (!expressionTail(next, after)) {
            return false;
        }
        next = after;
    }
    return emit(op.kind) != nullptr;
}

bool Parser::conditional() {
    InstructionNode* whenFalse = emitJump(Op::JumpIfFalse);
    if (!requireExpression(CompileError::expressionExpected) || !require(':', CompileError::colonExpected)) {
        return false;
    }
    InstructionNode* toEnd = emitJump(Op::Jump);
    link(whenFalse, label());
    if (!requireExpression(CompileError::expressionExpected)) {
        return false;
    }
    link(toEnd, emit(Op::Nop));
    return true;
}

bool Parser::readOperator(Operator& op) {
    op = {};
    // Any other name where an operator could stand ends the expression: what may follow is
    // for the caller to judge ('{a:1 b:2}', a statement without ";" before the next one).
    if (isIdentifierStart(current())) {
        if (matchKeyword("instanceof")) {
            op = {Op::InstanceOf, 10, false};
        } else if (matchKeyword("in")) {
            op = {Op::In, 10, false};
        }
        return true;
    }
    for (const OperatorText& candidate : binaryOperators) {
        if (matchOperatorText(candidate.text)) {
            op = {candidate.kind, candidate.precedence, candidate.precedence <= 3};
            return true;
        }
    }
    return true;
}

bool Parser::isAssignmentNext() {
    if (peekText("==")) {
        return false;
    }
    for (const char* text : assignmentTexts) {
        if (peekText(text)) {
            return true;
        }
    }
    return peekText(">>>=");
}

bool Parser::expressionUnary() {
    const Nesting nesting(depth, deeper());
    if (matchKeyword("typeof")) {
        if (!matchChar('(')) {
            fail("\"(\" expected after typeof");
        }
        return requireExpression(CompileError::expressionExpected) &&
               require(')', CompileError::closeParenthesisExpected) && emit(Op::TypeOf);
    }
    if (matchKeyword("function")) {
        return statementFunction(true);
    }
    if (matchKeyword("new")) {
        emit(Op::NewObject);
        emit(Op::Duplicate);
        std::string name;
        if (readName(name)) {
            return chain({Pending::Name, name}, Want::Value, true);
        }
        if (parenthesised()) {
            return chain({Pending::CallResult, {}}, Want::Value, true);
        }
        fail("constructor expected");
    }
    if (matchKeyword("delete")) {
        std::string name;
        if (readName(name)) {
            return chain({Pending::Name, name}, Want::Delete);
        }
        if (!leadingPoint(Want::Delete)) {
            fail("name expected after delete");
        }
        return true;
    }
    if (literal()) {
        return true;
    }
    if (parenthesised()) {
        return chain({Pending::CallResult, {}}, Want::Value);
    }
    if (current() == '{') {
        return objectLiteral() && chain({Pending::CallResult, {}}, Want::Value);
    }
    if (current() == '[') {
        return arrayLiteral() && chain({Pending::CallResult, {}}, Want::Value);
    }
    return expressionPrefix();
}

// A name with its chain, a number or a string, each followed by its chain.
bool Parser::literal() {
    token.reset();
    if (token.readIdentifier()) {
        return chain({Pending::Name, tokenText()}, Want::Value);
    }
    if (token.readNumber()) {
        const std::string text = tokenText();
        if (token.type == TokenHexadecimal) {
            if (accepted(assembler->assembleNumber(hexadecimalValue(text), place)) == nullptr) {
                return false;
            }
        } else if (emit(Op::PushNumber, text) == nullptr) {
            return false;
        }
        return chain({Pending::CallResult, {}}, Want::Value);
    }
    if (token.readString()) {
        return emit(Op::PushString, tokenText()) && chain({Pending::CallResult, {}}, Want::Value);
    }
    if (token.type == TokenString) {
        fail("unterminated string");
    }
    return false;
}

// "this" written as a leading point: ".length" is this.length.
bool Parser::leadingPoint(Want want) {
    if (current() != '.' || !matchChar('.')) {
        return false;
    }
    hints() |= hintThis;
    emit(Op::PushThis);
    std::string name;
    if (!readName(name)) {
        fail("name expected after \".\"");
    }
    if (findReserved(name) != nullptr) {
        fail(CompileError::reservedMemberName);
    }
    return chain({Pending::Member, name}, want);
}

bool Parser::expressionPrefix() {
    struct Prefix {
        const char* text;
        std::uint32_t kind;
        bool reference;
    };
    static constexpr Prefix prefixes[] = {
        {"++", Op::PreIncrement, true}, {"--", Op::PreDecrement, true}, {"+", Op::ToNumber, false},
        {"-", Op::Subtract, false},     {"!", Op::Not, false},          {"~", Op::BitNot, false},
    };
    if (leadingPoint(Want::Value)) {
        return true;
    }
    for (const Prefix& prefix : prefixes) {
        if (!matchOperatorText(prefix.text)) {
            continue;
        }
        if (prefix.kind == Op::Subtract) {
            emit(Op::PushNumber, "0");
        }
        const Want want = prefix.reference ? Want::Reference : Want::Value;
        std::string name;
        bool ok = false;
        if (readName(name)) {
            ok = chain({Pending::Name, name}, want);
        } else if (leadingPoint(want)) {
            ok = true;
        } else if (!prefix.reference) {
            ok = literal();
        }
        if (!ok) {
            fail("name or literal expected after prefix operator");
        }
        return emit(prefix.kind) != nullptr;
    }
    return false;
}

// The last element of a chain stays pending until what follows shows what it must become.
bool Parser::chain(ChainElement element, Want want, bool constructor) {
    for (;;) {
        if (current() == '.' && !atEnd()) {
            if (!memberStep(element, want)) {
                return false;
            }
            continue;
        }
        if (current() == '[' && !atEnd()) {
            matchChar('[');
            if (!emitElement(element, Want::Value) || !requireExpression("index expected") ||
                !require(']', CompileError::closeBracketExpected)) {
                return false;
            }
            element = {Pending::Index, {}};
            continue;
        }
        if (current() == '(' && !atEnd()) {
            if (!call(element, constructor)) {
                return false;
            }
            continue;
        }
        return nameEnd(element, want, constructor);
    }
}

bool Parser::memberStep(ChainElement& element, Want want) {
    matchChar('.');
    if (!emitElement(element, Want::Value)) {
        return false;
    }
    std::string name;
    if (!readName(name)) {
        fail(CompileError::memberNameExpected);
    }
    if (findReserved(name) != nullptr) {
        fail(CompileError::reservedMemberName);
    }
    element = {Pending::Member, name};
    if (current() == '(' && want == Want::Value && (name == "call" || name == "apply")) {
        matchChar('(');
        if (!specialCall(name)) {
            return false;
        }
        element = {Pending::CallResult, {}};
    }
    return true;
}

// f.call(this, arguments...) and f.apply(this, array): the function is on the stack.
bool Parser::specialCall(const std::string& name) {
    if (!expression()) {
        fail("\"this\" argument expected");
    }
    emit(Op::NewArgumentList);
    bool arguments = false;
    while (!matchChar(')')) {
        if (atEnd()) {
            fail(CompileError::closeParenthesisExpected);
        }
        if (matchChar(',')) {
            continue;
        }
        if (!expression()) {
            fail(CompileError::argumentExpected);
        }
        emit(Op::AppendArgument);
        arguments = true;
    }
    if (name == "call") {
        return emit(Op::CallWithThis) != nullptr;
    }
    if (!arguments) {
        emit(Op::NewArray);
        emit(Op::AppendArgument);
    }
    return emit(Op::Apply) != nullptr;
}

// A call, or in constructor mode the construction: the callee first, then the arguments.
bool Parser::call(ChainElement& element, bool& constructor) {
    InstructionNode* callee = nullptr;
    const bool member = element.type == Pending::Member && !constructor;
    if (!member && !emitElement(element, Want::Value, &callee)) {
        return false;
    }
    if (constructor) {
        emit(Op::SetPrototype);
    }
    matchChar('(');
    if (!argumentList()) {
        return false;
    }
    if (constructor) {
        // The construction ends at its argument list: what follows works on the new object.
        constructor = false;
        emit(Op::CallConstructor);
        emit(Op::ConstructResult);
    } else if (member) {
        emit(Op::CallMember, element.text);
    } else if (callee != nullptr && callee->value.kind == Op::PushGlobal) {
        assembler->removeInstruction(callee);
        emit(Op::CallGlobal, element.text);
    } else {
        emit(Op::Call);
    }
    element = {Pending::CallResult, {}};
    return true;
}

bool Parser::argumentList() {
    emit(Op::NewArgumentList);
    if (matchChar(')')) {
        return true;
    }
    for (;;) {
        if (!requireExpression(CompileError::argumentExpected)) {
            return false;
        }
        emit(Op::AppendArgument);
        if (matchChar(')')) {
            return true;
        }
        if (!matchChar(',')) {
            fail(CompileError::closeParenthesisExpected);
        }
    }
}

bool Parser::nameEnd(ChainElement& element, Want want, bool constructor) {
    if (constructor) {
        // "new F" is "new F()".
        emitElement(element, Want::Value);
        emit(Op::SetPrototype);
        emit(Op::NewArgumentList);
        emit(Op::CallConstructor);
        return emit(Op::ConstructResult) != nullptr;
    }
    if (want == Want::Value && isAssignmentNext()) {
        want = Want::Reference;
    }
    if (!emitElement(element, want)) {
        return false;
    }
    if (want == Want::Delete) {
        return true;
    }
    if (matchOperatorText("++")) {
        return emit(Op::PostIncrement) != nullptr;
    }
    if (matchOperatorText("--")) {
        return emit(Op::PostDecrement) != nullptr;
    }
    return true;
}

bool Parser::emitElement(const ChainElement& element, Want want, InstructionNode** node) {
    static constexpr std::uint32_t memberKinds[] = {Op::Member, Op::ReferenceMember, Op::DeleteMember};
    static constexpr std::uint32_t indexKinds[] = {Op::Element, Op::ReferenceElement, Op::DeleteElement};
    const auto column = static_cast<std::size_t>(want);
    switch (element.type) {
    case Pending::Name:
        return emitName(element.text, want, node);
    case Pending::Member:
        return emit(memberKinds[column], element.text) != nullptr;
    case Pending::Index:
        return emit(indexKinds[column]) != nullptr;
    case Pending::CallResult:
        if (want != Want::Value) {
            fail(want == Want::Delete ? "cannot delete" : CompileError::referenceExpected);
        }
        return true;
    case Pending::None:
        break;
    }
    fail(CompileError::operandExpected);
}

bool Parser::emitName(const std::string& name, Want want, InstructionNode** node) {
    InstructionNode* emitted = nullptr;
    if (const ReservedName* reserved = findReserved(name)) {
        if (want != Want::Value) {
            fail(CompileError::referenceExpected);
        }
        hints() |= reserved->hint;
        emitted = emit(reserved->kind, reserved->operand);
    } else if (want == Want::Delete) {
        fail("cannot delete a variable");
    } else if (Resolution where; resolve(name, where)) {
        return emitResolved(where, want);
    } else if (name == "arguments") {
        hints() |= hintArguments;
        emitted = want == Want::Value ? emit(Op::Arguments) : emit(Op::ReferenceGlobal, name);
    } else {
        emitted = emit(want == Want::Value ? Op::PushGlobal : Op::ReferenceGlobal, name);
    }
    if (node != nullptr) {
        *node = emitted;
    }
    return emitted != nullptr;
}

bool Parser::emitResolved(const Resolution& where, Want want) {
    const bool argument = where.kind == NameKind::Argument;
    const bool value = want == Want::Value;
    FunctionScope& scope = functions.back();
    if (where.level == 0) {
        scope.hints |= argument ? hintArguments : hintVariables;
        const std::uint32_t kind = argument ? (value ? Op::Argument : Op::ReferenceArgument)
                                            : (value ? Op::Variable : Op::ReferenceVariable);
        return emitIndex(kind, where.index) != nullptr;
    }
    scope.hints |= argument ? hintOuterArguments : hintOuterVariables;
    std::uint32_t& depth = argument ? scope.outerArgumentDepth : scope.outerLocalDepth;
    depth = std::max(depth, where.level);
    const std::uint32_t kind = argument ? (value ? Op::OuterArgument : Op::ReferenceOuterArgument)
                                        : (value ? Op::OuterVariable : Op::ReferenceOuterVariable);
    return emitLevel(kind, where.index, where.level) != nullptr;
}

// The items of a literal up to its closing character; commas are optional and may repeat.
bool Parser::literalItems(char close, const char* closeMissing, bool (Parser::*item)()) {
    for (;;) {
        if (atEnd()) {
            fail(closeMissing);
        }
        if (matchChar(',')) {
            continue;
        }
        if (matchChar(close)) {
            return true;
        }
        if (!(this->*item)()) {
            return false;
        }
    }
}

bool Parser::objectLiteral() {
    matchChar('{');
    emit(Op::NewObject);
    return literalItems('}', CompileError::closeBraceExpected, &Parser::objectMember);
}

bool Parser::objectMember() {
    token.reset();
    if (!token.readIdentifier() && !token.readString() && !token.readNumber()) {
        fail(CompileError::memberNameExpected);
    }
    const std::string key = tokenText();
    emit(Op::Duplicate);
    emit(Op::ReferenceMember, key);
    if (!require(':', CompileError::colonExpected) || !requireExpression("value expected")) {
        return false;
    }
    return emit(Op::AssignPop) != nullptr;
}

bool Parser::arrayLiteral() {
    matchChar('[');
    emit(Op::NewArray);
    return literalItems(']', CompileError::closeBracketExpected, &Parser::arrayElement);
}

bool Parser::arrayElement() {
    return requireExpression("element expected") && emit(Op::Append) != nullptr;
}

} // namespace Nuvra::Script
