#pragma once

#include "script/compiler/asm.hpp"
#include "script/compiler/input.hpp"
#include "script/compiler/token.hpp"
#include "script/runtime/value/variable-vm-function.hpp"

#include <cstdint>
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

    // Counts one level of nesting for as long as it lives.
    class Nesting {
    public:
        explicit Nesting(Parser& parser);
        ~Nesting() { --parser.depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        bool ok() const { return allowed; }

    private:
        Parser& parser;
        bool allowed;
    };

    // Emitting, with the place after the last token consumed.
    InstructionNode* emit(std::uint32_t kind, std::string_view text = {});
    InstructionNode* emitIndex(std::uint32_t kind, std::uint32_t index);
    InstructionNode* emitLevel(std::uint32_t kind, std::uint32_t index, std::uint32_t level);
    InstructionNode* emitJump(std::uint32_t kind, InstructionNode* target = nullptr);
    InstructionNode* label() { return emit(2); }
    InstructionNode* accepted(InstructionNode* node);
    void link(InstructionNode* jump, InstructionNode* target);
    bool fail(const char* message);

    // Reading.
    char current() const { return input->current(); }
    bool atEnd() const { return input->atEnd(); }
    bool matchChar(char c) { return token.matchChar(c); }
    bool matchKeyword(const char* word) { return token.matchKeyword(word); }
    bool matchOperatorText(const char* text);
    bool peekText(const char* text);
    bool require(char c, const char* message);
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
    bool requireParenthesised();
    bool requireExpression(const char* message);
    bool expressionUnary();
    bool expressionPrefix();
    bool literal();
    bool leadingPoint(Want want);
    bool chain(ChainElement element, Want want, bool constructor = false);
    bool memberStep(ChainElement& element, Want want);
    bool specialCall(const std::string& name);
    bool call(ChainElement& element, bool& constructor);
    bool argumentList();
    bool nameEnd(ChainElement& element, Want want, bool constructor);
    bool emitElement(const ChainElement& element, Want want, InstructionNode** node = nullptr);
    bool emitName(const std::string& name, Want want, InstructionNode** node);
    bool emitResolved(const Resolution& where, Want want);
    bool isAssignmentNext();
    bool readOperator(Operator& op);
    bool expressionTail(Operator op, Operator& next);
    bool conditional();
    bool literalItems(char close, const char* closeMissing, bool (Parser::*item)());
    bool objectLiteral();
    bool objectMember();
    bool arrayLiteral();
    bool arrayElement();

    // Statements.
    bool statement();
    bool block();
    bool blockOrStatement();
    bool keywordStatement(bool& matched);
    bool statementVar();
    bool varName(const std::string& name, bool forLoop);
    bool statementIf();
    bool statementWhile();
    bool statementDo();
    bool statementFor();
    bool forIteration(const std::string& name, bool declared, bool values);
    bool forCounting(std::string firstName, bool declared);
    InstructionNode* enterLoop(InstructionNode* continueTarget);
    bool loopBody(InstructionNode* step, InstructionNode* exitJump);
    bool leaveBlock(InstructionNode* exitJump, InstructionNode* setBreak);
    bool statementSwitch();
    bool statementTry();
    bool handlerBlock();
    bool statementBreak();
    bool statementContinue();
    bool statementReturnValue();
    bool statementYield();
    bool statementReturn(std::uint32_t kind);
    InstructionNode* emitReturn(std::uint32_t kind);
    bool statementThrow();
    bool statementFunctionDeclaration();
    bool statementFunction(bool operand);
    bool formalArguments(FunctionScope& scope);
    bool addArgument(FunctionScope& scope, const std::string& name, std::uint32_t index);
    void propagateOuterUses(const FunctionScope& scope);

    TPointer<Input> input;
    Asm* assembler = nullptr;
    Token token;
    SourcePlace place;
    std::vector<FunctionScope> functions;
    std::uint32_t topLevelHints = 0;
    std::uint32_t topLevelHandlers = 0;
    int depth = 0;
    bool errorFlag = false;
    std::string error;
};

} // namespace Nuvra::Script
