#pragma once

#include "base/language/temporary-change.hpp"
#include "script/compiler/asm.hpp"
#include "script/compiler/compile-errors.hpp"
#include "script/compiler/input.hpp"
#include "script/compiler/token.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/instruction-kind.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Nuvra::Script {

// One-pass compiler: reads tokens and emits instructions through the assembler as it goes.
// One parser compiles one text.
class Parser {
public:
    // Nesting beyond this many levels of expressions, statements and functions is an error
    // rather than a risk to the stack.
    static constexpr int maximumDepth = 200;

    Parser() = default;
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    bool init(Input* input, Asm* assembler, Symbol sourceSymbol);
    // Makes the text the body of a function whose arguments are these names; call after init.
    // What the body declares stays global, as in any compiled text. False when a name cannot
    // be an argument.
    bool declareParameters(const std::vector<std::string>& names);
    // 0 when the whole input compiled, 1 at the first error; the input then stands where
    // reading stopped.
    int parse();

    // What the first error was, for messages and tests.
    const std::string& errorText() const { return error; }

private:
    enum class Want { Value, Reference, Delete };
    enum class Pending { None, Name, Member, Index, CallResult };
    enum class NameKind { Global, Argument, Local };

    struct Operator {
        std::uint32_t kind = 0;
        int precedence = 0;
        bool rightAssociative = false;
    };

    struct ChainElement {
        Pending type = Pending::None;
        std::string text;
    };

    struct FunctionScope {
        std::map<std::string, std::uint32_t, std::less<>> arguments;
        std::map<std::string, std::uint32_t, std::less<>> locals;
        std::uint32_t localCounter = 0;
        std::uint32_t hints = 0;
        std::uint32_t outerArgumentDepth = 0;
        std::uint32_t outerLocalDepth = 0;
        // Try, catch and finally bodies open around the code being compiled.
        std::uint32_t handlers = 0;
        // False for the arguments of a text compiled as a function body: its declarations
        // stay global.
        bool holdsLocals = true;
    };

    struct Resolution {
        NameKind kind = NameKind::Global;
        std::uint32_t index = 0;
        std::uint32_t level = 0;
    };

    // Thrown by fail() and caught where parsing starts; the message is kept in `error`.
    struct Failure {};

    using Nesting = Zelo::Kor::Language::TemporaryChange<int>;
    // The nesting level one deeper, held by a Nesting for as long as it lives; one level too
    // many fails.
    int deeper();

    // Emitting, with the place after the last token consumed.
    InstructionNode* emit(std::uint32_t kind, std::string_view text = {});
    InstructionNode* emitIndex(std::uint32_t kind, std::uint32_t index);
    InstructionNode* emitLevel(std::uint32_t kind, std::uint32_t index, std::uint32_t level);
    InstructionNode* emitJump(std::uint32_t kind, InstructionNode* target = nullptr);
    InstructionNode* label() { return emit(Op::Label); }
    InstructionNode* accepted(InstructionNode* node);
    void link(InstructionNode* jump, InstructionNode* target);
    // Records the first compile error and leaves the parse; never returns.
    [[noreturn]] void fail(const char* message);

    // Reading.
    char current() const { return input->current(); }
    bool atEnd() const { return input->atEnd(); }
    bool matchChar(char c) { return token.matchChar(c); }
    bool matchKeyword(const char* word) { return token.matchKeyword(word); }
    // Operators are read straight from the input: the token reader knows only single characters.
    bool matchOperatorText(const char* text) {
        if (!input->matchLiteral(text)) {
            return false;
        }
        token.skip();
        return true;
    }
    bool peekText(const char* text);
    void require(char c, const char* message);
    bool readName(std::string& name);
    std::string tokenText() const { return std::string(token.text.data(), token.text.length()); }

    // Names and scopes.
    bool inFunction() const { return !functions.empty() && functions.back().holdsLocals; }
    std::uint32_t& hints() { return functions.empty() ? topLevelHints : functions.back().hints; }
    // Try, catch and finally bodies open around the code being compiled, in the current function
    // or at the top level of the text.
    std::uint32_t& handlers() { return functions.empty() ? topLevelHandlers : functions.back().handlers; }
    bool resolve(std::string_view name, Resolution& out) const;
    bool isArgumentOfCurrent(std::string_view name) const;
    std::uint32_t declareLocal(const std::string& name);
    std::uint32_t newLocal(const std::string& name);

    // Expressions.
    bool expression(bool nameRead = false);
    bool parenthesised();
    void requireParenthesised();
    void requireExpression(const char* message);
    bool expressionUnary();
    bool expressionPrefix();
    bool literal();
    bool leadingPoint(Want want);
    void chain(ChainElement element, Want want, bool constructor = false);
    void memberStep(ChainElement& element, Want want);
    void specialCall(const std::string& name);
    void call(ChainElement& element, bool& constructor);
    void argumentList();
    void nameEnd(ChainElement& element, Want want, bool constructor);
    void emitElement(const ChainElement& element, Want want, InstructionNode** node = nullptr);
    void emitName(const std::string& name, Want want, InstructionNode** node);
    void emitResolved(const Resolution& where, Want want);
    bool isAssignmentNext();
    void readOperator(Operator& op);
    void expressionTail(Operator op, Operator& next);
    void conditional();
    void literalItems(char close, const char* closeMissing, void (Parser::*item)());
    void objectLiteral();
    void objectMember();
    void arrayLiteral();
    void arrayElement();

    // Statements.
    void statement();
    void block();
    void blockOrStatement();
    bool keywordStatement();
    void statementVar();
    void varName(const std::string& name, bool forLoop);
    void statementIf();
    void statementWhile();
    void statementDo();
    void statementFor();
    void forIteration(const std::string& name, bool declared, bool values);
    void forCounting(std::string firstName, bool declared);
    InstructionNode* enterLoop(InstructionNode* continueTarget);
    void loopBody(InstructionNode* step, InstructionNode* exitJump, InstructionNode* toCondition = nullptr,
                  const Asm::Anchor* condition = nullptr);
    std::array<InstructionNode*, 2> enterOnce(InstructionNode* toCondition, InstructionNode* condition);
    void leaveBlock(InstructionNode* exitJump, InstructionNode* setBreak);
    void statementSwitch();
    void statementTry();
    void handlerBlock();
    void statementBreak();
    void statementContinue();
    void statementReturnValue();
    void statementYield();
    void statementReturn(std::uint32_t kind);
    InstructionNode* emitReturn(std::uint32_t kind);
    void statementThrow();
    void statementFunctionDeclaration();
    void statementFunction(bool operand);
    void formalArguments(FunctionScope& scope);
    void addArgument(FunctionScope& scope, const std::string& name, std::uint32_t index);
    void propagateOuterUses(const FunctionScope& scope);

    TPointer<Input> input;
    Asm* assembler = nullptr;
    Token token;
    SourcePlace place;
    // A deque: a scope stays where it is while nested functions come and go, so a change held
    // on one of its fields (handlerBlock) outlives them.
    std::deque<FunctionScope> functions;
    std::uint32_t topLevelHints = 0;
    std::uint32_t topLevelHandlers = 0;
    int depth = 0;
    std::string error;
};

} // namespace Nuvra::Script
