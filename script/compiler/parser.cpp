/*
 * Drives the compile and supplies the helpers the grammar methods share. init must come before
 * parse, which compiles statement after statement until the input ends or fail throws. Along the
 * way the emit helpers hand each instruction, with the current source place, to the assembler,
 * while the name helpers search and fill the stack of function scopes.
 */
#include "script/compiler/parser.hpp"

namespace Nuvra::Script {

// Runs before the caller's Nesting changes depth: at 199 it answers 200, at 200 it fails.
int Parser::deeper() {
    if (depth == maximumDepth) {
        fail("nesting too deep");
    }
    return depth + 1;
}

bool Parser::init(Input* source, Asm* target, Symbol sourceSymbol) {
    input = source;
    assembler = target;
    token.setInput(source);
    // The token gets pointers into place, so what it writes there reaches each later emit without
    // being passed along.
    token.setPositionOutputs(&place.position, &place.line, &place.column);
    place.sourceSymbol = sourceSymbol;
    error.clear();
    return true;
}

// The one place where a compile error is caught: fail() leaves the parse from wherever it stands.
int Parser::parse() {
    error.clear();
    depth = 0;
    try {
        if (!input->read()) {
            // Input that cannot be read yields the same 0 as a compiled text, with no statement
            // parsed.
            return 0;
        }
        token.skip();
        while (!atEnd()) {
            assembler->pruneLinks();
            statement();
        }
    } catch (const Failure&) {
        return 1;
    }
    return 0;
}

void Parser::fail(const char* message) {
    error = message;
    throw Failure{};
}

InstructionNode* Parser::emit(std::uint32_t kind, std::string_view text) {
    return accepted(assembler->assemble(kind, text, place));
}

InstructionNode* Parser::emitIndex(std::uint32_t kind, std::uint32_t index) {
    return accepted(assembler->assembleIndex(kind, index, place));
}

InstructionNode* Parser::emitLevel(std::uint32_t kind, std::uint32_t index, std::uint32_t level) {
    return accepted(assembler->assembleArgumentLevel(kind, index, level, place));
}

// A refused request is a compile error.
InstructionNode* Parser::accepted(InstructionNode* node) {
    if (node == nullptr) {
        fail(CompileError::instructionRefused);
    }
    return node;
}

// With no target the jump stays open until link gives it one.
InstructionNode* Parser::emitJump(std::uint32_t kind, InstructionNode* target) {
    return assembler->assembleProgramCounter(kind, target, place);
}

// A null on either side is skipped, so callers can pass an optional jump: a switch has no open
// test after "default", a try without catch no second SetFinally.
void Parser::link(InstructionNode* jump, InstructionNode* target) {
    if (jump != nullptr && target != nullptr) {
        assembler->linkProgramCounter(jump, target);
    }
}

// A look-ahead consumes nothing: a compile error raised next reports where reading stopped.
bool Parser::peekText(const char* text) {
    return input->peekLiteral(text);
}

void Parser::require(char c, const char* message) {
    if (!matchChar(c)) {
        fail(message);
    }
}

// On failure the caller's name stays unchanged.
bool Parser::readName(std::string& name) {
    token.reset();
    if (!token.readIdentifier()) {
        return false;
    }
    name = tokenText();
    return true;
}

// Level by level from the current function outwards, arguments before locals at each level:
// the nearest declaration of a name wins.
bool Parser::resolve(std::string_view name, Resolution& out) const {
    // Counts scopes outwards: 0 is the current function, 1 the one around it.
    std::uint32_t level = 0;
    for (auto scope = functions.rbegin(); scope != functions.rend(); ++scope, ++level) {
        if (const auto found = scope->arguments.find(name); found != scope->arguments.end()) {
            out = {NameKind::Argument, found->second, level};
            return true;
        }
        if (const auto found = scope->locals.find(name); found != scope->locals.end()) {
            out = {NameKind::Local, found->second, level};
            return true;
        }
    }
    return false;
}

// Looks at the innermost scope alone, so a "var" may reuse the name of an outer function's
// argument.
bool Parser::isArgumentOfCurrent(std::string_view name) const {
    return !functions.empty() && functions.back().arguments.find(name) != functions.back().arguments.end();
}

// Needs an open scope. Declaring a name again answers its old index: in a fresh scope a, b, a give
// 0, 1, 0.
std::uint32_t Parser::declareLocal(const std::string& name) {
    FunctionScope& scope = functions.back();
    const auto found = scope.locals.find(name);
    return found != scope.locals.end() ? found->second : newLocal(name);
}

// Takes a fresh index even for a known name, which then resolves to the new one.
std::uint32_t Parser::newLocal(const std::string& name) {
    FunctionScope& scope = functions.back();
    const std::uint32_t index = scope.localCounter++;
    scope.locals[name] = index;
    return index;
}

} // namespace Nuvra::Script
