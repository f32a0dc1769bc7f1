/*
 * Turns expressions into stack-machine instructions in a single pass, with no syntax tree:
 * operands are emitted as they are read and a binary operator after both of its own. expression
 * reads the first operand through expressionUnary and passes the operators to expressionTail,
 * which climbs by precedence. Names and literals go through chain, which holds the last name,
 * member or index back until the next characters show whether it is read, stored to, deleted or
 * called. emitName and emitResolved settle what a name refers to and record the use in hints. Code
 * after a call to fail counts on it not returning.
 */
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
    // A higher number binds tighter: 1 for assignments, 13 for multiplication. readOperator also
    // derives associativity from it, so a new row needs its number chosen with both uses in mind.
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

// The characters that begin a binary operator: any other ends the expression at once.
constexpr std::array<bool, 256> operatorStarts = [] {
    std::array<bool, 256> starts{};
    for (const OperatorText& candidate : binaryOperators) {
        // The cast keeps characters above 127 from becoming negative indexes where char is signed.
        starts[static_cast<unsigned char>(candidate.text[0])] = true;
    }
    return starts;
}();

// "++" and "--" are listed because they too need a reference to their left. ">>>=" is tested
// separately in isAssignmentNext, and ">>=" does not match it, since its third character differs.
constexpr std::array<const char*, 13> assignmentTexts = {
    "++", "--", "=", "+=", "-=", "*=", "/=", "%=", "|=", "&=", "^=", "<<=", ">>="};

// Names with a fixed meaning: never a variable, never a member.
struct ReservedName {
    const char* name;
    std::uint32_t kind;
    // Operand text passed to emit along with kind; it is what tells "true" from "false", which
    // share PushBoolean.
    const char* operand;
    // Bits that emitName adds to the hints in force when the name is used; 0 adds none.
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

// Gives a pointer into the constant table, or null for an ordinary name. The comparison is exact,
// so "NaN" is reserved and "nan" is a plain name.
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
    // Starts past the two characters of "0x" and stops at the first character that is not a digit.
    // "0x1FF" runs 1, 31, 511; "0x" alone gives 0.
    for (std::size_t i = 2; i < text.size(); ++i) {
        const int digit = digitValue(text[i], 16);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so the 64-bit value cannot overflow: it is at most 0xFFFFFFFF
        // before the next multiplication by 16. "0x100000000" passes the limit at its ninth digit
        // and returns 0xFFFFFFFF.
        if (value > 0xFFFFFFFFu) {
            return 0xFFFFFFFFu;
        }
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

void Parser::requireExpression(const char* message) {
    if (!expression()) {
        fail(message);
    }
}

// False when no expression starts here; nothing is read then.
bool Parser::expression(bool nameRead) {
    if (nameRead) {
        // The caller has already read a name and it must still be in the token, because its text
        // is taken from there.
        chain({Pending::Name, tokenText()}, Want::Value);
    } else if (!expressionUnary()) {
        return false;
    }
    Operator op;
    readOperator(op);
    // Each round handles one operator with everything that binds tighter to its right. Equal
    // left-associative operators come back here, so "a - b - c" emits a, b, Subtract, c, Subtract.
    while (op.kind != 0) {
        Operator next;
        expressionTail(op, next);
        op = next;
    }
    return true;
}

// Once "(" is read there is no way back: an empty or unclosed pair fails instead of returning
// false. No chain is read here, so callers that allow ".x" or "(...)" afterwards call chain
// themselves.
bool Parser::parenthesised() {
    if (!matchChar('(')) {
        return false;
    }
    requireExpression(CompileError::expressionExpected);
    require(')', CompileError::closeParenthesisExpected);
    return true;
}

void Parser::requireParenthesised() {
    if (!parenthesised()) {
        fail(CompileError::openParenthesisExpected);
    }
}

// Precedence climbing: the left operand of op is on the stack.
void Parser::expressionTail(Operator op, Operator& next) {
    // Recursion among the expression methods passes through this one or expressionUnary, so both
    // hold a Nesting for the whole call.
    const Nesting nesting(depth, deeper());
    next = {};
    if (op.kind == questionKind) {
        // The false branch is a full expression and takes up the operators that follow: in "a ? b
        // : c + 1" the sum belongs to it. That is why next can stay empty.
        conditional();
        return;
    }
    // What an assignment stores through is the instruction just before its value.
    const bool store = op.kind == Op::Assign || op.kind == Op::AssignAdd || op.kind == Op::AssignSubtract;
    // Must be read before the right operand, which moves the tail. For "x = 1" with x global, the
    // tail is now ReferenceGlobal; after the operand it would be PushNumber.
    InstructionNode* const target = store ? assembler->getInstructionList()->getTail() : nullptr;
    if (!expressionUnary()) {
        fail(CompileError::operandExpected);
    }
    readOperator(next);
    // For "a + b * c", 13 beats 12, so the recursive call emits Multiply before Add is emitted
    // below. For "a = b = 1" the precedences are equal but the operator is right-associative, so
    // the inner assignment is emitted first.
    while (next.kind != 0 &&
           (next.precedence > op.precedence || (next.precedence == op.precedence && next.rightAssociative))) {
        Operator after;
        expressionTail(next, after);
        // The inner call has already consumed this operator from the source without using it;
        // dropping it would lose it.
        next = after;
    }
    InstructionNode* const emitted = emit(op.kind);
    if (store) {
        assembler->noteAssignTarget(emitted, target);
    }
}

// The condition is already on the stack. The layout is JumpIfFalse>else, first value, Jump>end,
// else: second value, end: Nop. Both jumps go forward, so they are emitted without a target and
// linked once it exists.
void Parser::conditional() {
    InstructionNode* whenFalse = emitJump(Op::JumpIfFalse);
    requireExpression(CompileError::expressionExpected);
    require(':', CompileError::colonExpected);
    InstructionNode* toEnd = emitJump(Op::Jump);
    link(whenFalse, label());
    requireExpression(CompileError::expressionExpected);
    link(toEnd, emit(Op::Nop));
}

// A binary operator, or kind 0 where none follows.
void Parser::readOperator(Operator& op) {
    // Cleared first so that each way out without a match reports kind 0, which ends the loops in
    // expression and expressionTail.
    op = {};
    // Any other name where an operator could stand ends the expression: what may follow is
    // for the caller to judge ('{a:1 b:2}', a statement without ";" before the next one).
    if (isIdentifierStart(current())) {
        if (matchKeyword("instanceof")) {
            op = {Op::InstanceOf, 10, false};
        } else if (matchKeyword("in")) {
            op = {Op::In, 10, false};
        }
        return;
    }
    if (!operatorStarts[static_cast<unsigned char>(current())]) {
        return;
    }
    // The first match wins, hence the order of the table. A lone "!" passes the test above but
    // matches no row, so op keeps kind 0.
    for (const OperatorText& candidate : binaryOperators) {
        if (matchOperatorText(candidate.text)) {
            // Precedence 3 and below, that is the conditional and the assignments, groups to the
            // right.
            op = {candidate.kind, candidate.precedence, candidate.precedence <= 3};
            return;
        }
    }
}

// Looks ahead without reading, as nameEnd or readOperator still has to read the operator. "==" is
// ruled out first because it begins with "="; otherwise the left side of "a == b" would be emitted
// as a reference. That test covers "===" too.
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

// False when no operand starts here.
bool Parser::expressionUnary() {
    const Nesting nesting(depth, deeper());
    // The keywords must be tried before literal, which would take them for variable names.
    if (matchKeyword("typeof")) {
        if (!matchChar('(')) {
            fail("\"(\" expected after typeof");
        }
        requireExpression(CompileError::expressionExpected);
        require(')', CompileError::closeParenthesisExpected);
        emit(Op::TypeOf);
        return true;
    }
    if (matchKeyword("function")) {
        // No chain is read after a function operand, so a "(" right behind it is not a call. A
        // parenthesised function does get a chain and can be called there.
        statementFunction(true);
        return true;
    }
    if (matchKeyword("new")) {
        // The new object goes on the stack before the constructor is even named. "new F(1)" with F
        // global emits NewObject, Duplicate, PushGlobal F, SetPrototype, NewArgumentList,
        // PushNumber 1, AppendArgument, CallConstructor, ConstructResult.
        emit(Op::NewObject);
        emit(Op::Duplicate);
        std::string name;
        if (readName(name)) {
            chain({Pending::Name, name}, Want::Value, true);
        } else if (parenthesised()) {
            chain({Pending::CallResult, {}}, Want::Value, true);
        } else {
            fail("constructor expected");
        }
        return true;
    }
    if (matchKeyword("delete")) {
        std::string name;
        if (readName(name)) {
            // Want::Delete applies to the last element alone: "delete a.b" reads a as a value and
            // emits DeleteMember for b, while "delete a" fails in emitName.
            chain({Pending::Name, name}, Want::Delete);
        } else if (!leadingPoint(Want::Delete)) {
            fail("name expected after delete");
        }
        return true;
    }
    if (literal()) {
        return true;
    }
    if (parenthesised()) {
        chain({Pending::CallResult, {}}, Want::Value);
        return true;
    }
    if (current() == '{') {
        objectLiteral();
        chain({Pending::CallResult, {}}, Want::Value);
        return true;
    }
    if (current() == '[') {
        arrayLiteral();
        chain({Pending::CallResult, {}}, Want::Value);
        return true;
    }
    return expressionPrefix();
}

// A name with its chain, a number or a string, each followed by its chain; false when none
// starts here.
bool Parser::literal() {
    token.reset();
    if (token.readIdentifier()) {
        chain({Pending::Name, tokenText()}, Want::Value);
        return true;
    }
    if (token.readNumber()) {
        const std::string text = tokenText();
        if (token.type == TokenHexadecimal) {
            // A hexadecimal literal is converted here and passed on as a number; any other number
            // keeps its source text as the operand.
            accepted(assembler->assembleNumber(hexadecimalValue(text), place));
        } else {
            emit(Op::PushNumber, text);
        }
        // CallResult stands for any value already on the stack, not just the result of a call;
        // emitElement emits nothing for it and refuses it as a target, so "5 = x" fails.
        chain({Pending::CallResult, {}}, Want::Value);
        return true;
    }
    if (token.readString()) {
        emit(Op::PushString, tokenText());
        chain({Pending::CallResult, {}}, Want::Value);
        return true;
    }
    // readString has failed, yet the token is typed as a string, which is how an unclosed one is
    // told from no string at all.
    if (token.type == TokenString) {
        fail("unterminated string");
    }
    return false;
}

// "this" written as a leading point: ".length" is this.length. False when no point is next.
bool Parser::leadingPoint(Want want) {
    if (current() != '.' || !matchChar('.')) {
        return false;
    }
    hints() |= hintThis;
    // Emitted at once, as the object must lie on the stack before the pending member is resolved.
    emit(Op::PushThis);
    std::string name;
    if (!readName(name)) {
        fail("name expected after \".\"");
    }
    if (findReserved(name) != nullptr) {
        fail(CompileError::reservedMemberName);
    }
    chain({Pending::Member, name}, want);
    return true;
}

// False when no prefix operator or leading point starts here.
bool Parser::expressionPrefix() {
    struct Prefix {
        const char* text;
        std::uint32_t kind;
        bool reference;
    };
    // "++" and "--" come before "+" and "-", or "++a" would match as a single "+".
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
            // Negation is a subtraction from zero, so the 0 has to be pushed before the operand:
            // "-x" emits PushNumber 0, x, Subtract.
            emit(Op::PushNumber, "0");
        }
        const Want want = prefix.reference ? Want::Reference : Want::Value;
        std::string name;
        if (readName(name)) {
            // The operand is a name, a leading point or, where no reference is needed, a literal,
            // each with its chain. Binary operators are left to the caller, so "-a * b" negates a
            // first.
            chain({Pending::Name, name}, want);
        } else if (!leadingPoint(want) && (prefix.reference || !literal())) {
            fail("name or literal expected after prefix operator");
        }
        emit(prefix.kind);
        return true;
    }
    return false;
}

// The last element of a chain stays pending until what follows shows what it must become.
void Parser::chain(ChainElement element, Want want, bool constructor) {
    // Each step emits the pending element and puts a new one in its place. For "a.b[0]" with a
    // global: PushGlobal a, Member b, PushNumber 0, then Element from nameEnd. Had "= 1" followed,
    // the last would be ReferenceElement.
    for (;;) {
        if (current() == '.' && !atEnd()) {
            memberStep(element, want);
        } else if (current() == '[' && !atEnd()) {
            matchChar('[');
            // The object must be emitted before the index expression, so that it lies below the
            // index on the stack.
            emitElement(element, Want::Value);
            requireExpression("index expected");
            require(']', CompileError::closeBracketExpected);
            element = {Pending::Index, {}};
        } else if (current() == '(' && !atEnd()) {
            call(element, constructor);
        } else {
            nameEnd(element, want, constructor);
            return;
        }
    }
}

void Parser::memberStep(ChainElement& element, Want want) {
    matchChar('.');
    // What stands before the point is read as a value whatever the chain is wanted for; want
    // concerns the last element.
    emitElement(element, Want::Value);
    std::string name;
    if (!readName(name)) {
        fail(CompileError::memberNameExpected);
    }
    if (findReserved(name) != nullptr) {
        fail(CompileError::reservedMemberName);
    }
    element = {Pending::Member, name};
    // Taken as the special form only when "(" follows directly, so "f.call" without it is an
    // ordinary member.
    if (current() == '(' && want == Want::Value && (name == "call" || name == "apply")) {
        matchChar('(');
        specialCall(name);
        element = {Pending::CallResult, {}};
    }
}

// f.call(this, arguments...) and f.apply(this, array): the function is on the stack.
void Parser::specialCall(const std::string& name) {
    if (!expression()) {
        fail("\"this\" argument expected");
    }
    emit(Op::NewArgumentList);
    bool arguments = false;
    // Unlike argumentList, commas may be left out or repeated here. "f.call(o, 1)" with global
    // names emits PushGlobal f, PushGlobal o, NewArgumentList, PushNumber 1, AppendArgument,
    // CallWithThis.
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
        emit(Op::CallWithThis);
        return;
    }
    // "f.apply(o)" gets an empty array, so that Apply still has an argument in its list.
    if (!arguments) {
        emit(Op::NewArray);
        emit(Op::AppendArgument);
    }
    emit(Op::Apply);
}

// A call, or in constructor mode the construction: the callee first, then the arguments.
void Parser::call(ChainElement& element, bool& constructor) {
    InstructionNode* callee = nullptr;
    // The object of a member call is already on the stack, so the member is not emitted: its name
    // becomes the operand of CallMember after the arguments. A constructor is needed as a value
    // instead.
    const bool member = element.type == Pending::Member && !constructor;
    if (!member) {
        emitElement(element, Want::Value, &callee);
    }
    if (constructor) {
        emit(Op::SetPrototype);
    }
    matchChar('(');
    argumentList();
    if (constructor) {
        // The construction ends at its argument list: what follows works on the new object.
        constructor = false;
        emit(Op::CallConstructor);
        emit(Op::ConstructResult);
    } else if (member) {
        // "o.f(1)" ends up as o, NewArgumentList, PushNumber 1, AppendArgument, CallMember f.
        emit(Op::CallMember, element.text);
    } else if (callee != nullptr && callee->value.kind == Op::PushGlobal) {
        // Only emitName can tell whether a name is global, so the push is emitted first and taken
        // out again here; CallGlobal carries the name itself. For locals, arguments, members and
        // indexes callee stays null and the value on the stack is called.
        assembler->removeInstruction(callee);
        emit(Op::CallGlobal, element.text);
    } else {
        emit(Op::Call);
    }
    element = {Pending::CallResult, {}};
}

// The caller has read "(". Commas are strict: "f(1,)" fails for want of an argument and "f(1 2)"
// for want of the closing parenthesis.
void Parser::argumentList() {
    emit(Op::NewArgumentList);
    if (matchChar(')')) {
        return;
    }
    for (;;) {
        requireExpression(CompileError::argumentExpected);
        emit(Op::AppendArgument);
        if (matchChar(')')) {
            return;
        }
        if (!matchChar(',')) {
            fail(CompileError::closeParenthesisExpected);
        }
    }
}

void Parser::nameEnd(ChainElement& element, Want want, bool constructor) {
    if (constructor) {
        // "new F" is "new F()".
        emitElement(element, Want::Value);
        emit(Op::SetPrototype);
        emit(Op::NewArgumentList);
        emit(Op::CallConstructor);
        emit(Op::ConstructResult);
        return;
    }
    // The single place where a value turns into a reference: the element is still pending, so "a.b
    // += 1" can emit ReferenceMember instead of Member.
    if (want == Want::Value && isAssignmentNext()) {
        want = Want::Reference;
    }
    emitElement(element, want);
    if (want == Want::Delete) {
        return;
    }
    // The element has been emitted as a reference by now, because isAssignmentNext counts "++" and
    // "--".
    if (matchOperatorText("++")) {
        emit(Op::PostIncrement);
    } else if (matchOperatorText("--")) {
        emit(Op::PostDecrement);
    }
}

void Parser::emitElement(const ChainElement& element, Want want, InstructionNode** node) {
    static constexpr std::uint32_t memberKinds[] = {Op::Member, Op::ReferenceMember, Op::DeleteMember};
    static constexpr std::uint32_t indexKinds[] = {Op::Element, Op::ReferenceElement, Op::DeleteElement};
    // Want is used as a column number, so its Value, Reference and Delete must keep the order of
    // the two tables above.
    const auto column = static_cast<std::size_t>(want);
    switch (element.type) {
    case Pending::Name:
        // The only case that writes to node; callers that pass one must set it to null beforehand,
        // as call does.
        emitName(element.text, want, node);
        return;
    case Pending::Member:
        emit(memberKinds[column], element.text);
        return;
    case Pending::Index:
        emit(indexKinds[column]);
        return;
    case Pending::CallResult:
        if (want != Want::Value) {
            fail(want == Want::Delete ? "cannot delete" : CompileError::referenceExpected);
        }
        return;
    case Pending::None:
        break;
    }
    fail(CompileError::operandExpected);
}

// The order of the tests decides the meaning: reserved names, then names that resolve in a
// function, then "arguments", then globals. A variable named "arguments" that resolves therefore
// hides the built-in one.
void Parser::emitName(const std::string& name, Want want, InstructionNode** node) {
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
        // emitted stays null here, which tells call that the callee is not a global.
        emitResolved(where, want);
    } else if (name == "arguments") {
        hints() |= hintArguments;
        emitted = want == Want::Value ? emit(Op::Arguments) : emit(Op::ReferenceGlobal, name);
    } else {
        emitted = emit(want == Want::Value ? Op::PushGlobal : Op::ReferenceGlobal, name);
    }
    if (node != nullptr) {
        *node = emitted;
    }
}

void Parser::emitResolved(const Resolution& where, Want want) {
    const bool argument = where.kind == NameKind::Argument;
    const bool value = want == Want::Value;
    // Needs at least one open function, as back is taken without a test. Want::Delete does not get
    // this far: emitName refuses it.
    FunctionScope& scope = functions.back();
    if (where.level == 0) {
        scope.hints |= argument ? hintArguments : hintVariables;
        const std::uint32_t kind = argument ? (value ? Op::Argument : Op::ReferenceArgument)
                                            : (value ? Op::Variable : Op::ReferenceVariable);
        emitIndex(kind, where.index);
        return;
    }
    scope.hints |= argument ? hintOuterArguments : hintOuterVariables;
    std::uint32_t& depth = argument ? scope.outerArgumentDepth : scope.outerLocalDepth;
    // Keeps the farthest level reached: uses at levels 1, 3 and 2 leave 3. When the function
    // closes, propagateOuterUses marks that many enclosing functions from it.
    depth = std::max(depth, where.level);
    const std::uint32_t kind = argument ? (value ? Op::OuterArgument : Op::ReferenceOuterArgument)
                                        : (value ? Op::OuterVariable : Op::ReferenceOuterVariable);
    emitLevel(kind, where.index, where.level);
}

// The items of a literal up to its closing character; commas are optional and may repeat.
void Parser::literalItems(char close, const char* closeMissing, void (Parser::*item)()) {
    // The loop ends only if each item reads something or fails, which objectMember and
    // arrayElement both do. "[1,,2]" appends two elements and leaves no gap.
    for (;;) {
        if (atEnd()) {
            fail(closeMissing);
        }
        if (matchChar(',')) {
            continue;
        }
        if (matchChar(close)) {
            return;
        }
        (this->*item)();
    }
}

void Parser::objectLiteral() {
    matchChar('{');
    emit(Op::NewObject);
    literalItems('}', CompileError::closeBraceExpected, &Parser::objectMember);
}

void Parser::objectMember() {
    token.reset();
    // The key may be a name, a string or a number. Reserved names are not refused here, unlike
    // after a point.
    if (!token.readIdentifier() && !token.readString() && !token.readNumber()) {
        fail(CompileError::memberNameExpected);
    }
    const std::string key = tokenText();
    // Each member is stored through a duplicate, so the object stays on the stack for the next
    // member and as the value of the literal. "{a: 1}" emits NewObject, Duplicate, ReferenceMember
    // a, PushNumber 1, AssignPop.
    emit(Op::Duplicate);
    InstructionNode* const reference = emit(Op::ReferenceMember, key);
    require(':', CompileError::colonExpected);
    requireExpression("value expected");
    // The reference is kept from before the value, since the value may emit any number of
    // instructions in between.
    assembler->storeThroughReference(emit(Op::AssignPop), reference, true);
}

void Parser::arrayLiteral() {
    matchChar('[');
    emit(Op::NewArray);
    literalItems(']', CompileError::closeBracketExpected, &Parser::arrayElement);
}

void Parser::arrayElement() {
    requireExpression("element expected");
    // Follows each value directly, so elements join the array in source order: "[1, 2]" emits
    // NewArray, PushNumber 1, Append, PushNumber 2, Append.
    emit(Op::Append);
}

} // namespace Nuvra::Script
