/*
 * Gives the parser's shared error messages one spelling each, as null-terminated constants that
 * are inline, so every source file including them refers to the same objects.
 */
#pragma once

// Compile error texts that more than one place in the parser reports.
namespace Nuvra::Script::CompileError {

inline constexpr const char* argumentExpected = "argument expected";
inline constexpr const char* argumentNameExpected = "argument name expected";
inline constexpr const char* caseValueExpected = "case value expected";
// The escaped quotes are part of the message, which reads "}" expected, so the token stands apart
// from the words around it.
inline constexpr const char* closeBraceExpected = "\"}\" expected";
inline constexpr const char* closeBracketExpected = "\"]\" expected";
inline constexpr const char* closeParenthesisExpected = "\")\" expected";
inline constexpr const char* colonExpected = "\":\" expected";
inline constexpr const char* expressionExpected = "expression expected";
// Names no missing piece of source, unlike its neighbours; Asm::assemble answers null when it
// refuses a kind or cannot read its operand.
inline constexpr const char* instructionRefused = "instruction refused";
inline constexpr const char* memberNameExpected = "member name expected";
inline constexpr const char* nameExpected = "name expected";
inline constexpr const char* openBraceExpected = "\"{\" expected";
inline constexpr const char* openParenthesisExpected = "\"(\" expected";
inline constexpr const char* operandExpected = "operand expected";
inline constexpr const char* referenceExpected = "reference expected";
inline constexpr const char* reservedMemberName = "reserved member name";
inline constexpr const char* semicolonExpected = "\";\" expected";
inline constexpr const char* statementExpected = "statement expected";

} // namespace Nuvra::Script::CompileError
