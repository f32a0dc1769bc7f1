#pragma once

// Runs script text in an executive set up with the whole standard library. Each test body runs
// in a thread of its own, so it gets a fresh executive that thread exit tears down.

#include "base/language/error.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "tests/base/datastructures/string-text.hpp"
#include "tests/script/script-thread-runner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LibraryTest {

using namespace Nuvra::Script;

// The name the extension tests know textOf by.
inline std::string str(const String& text) {
    return textOf(text);
}

template <typename Body> void inExecutive(Body&& body) {
    Testing::inScriptThread([&] {
        if (!initExecutive(0, nullptr, nullptr)) {
            ADD_FAILURE() << "initialisation failed: " << textOf(getExecutive().errorText);
        } else {
            body();
        }
        endExecutive();
    });
}

// The value of a top-level return in the text, or what stopped the run.
struct Run {
    bool succeeded = false;
    TPointer<Variable> value;
    std::string error;

    std::string text() const { return succeeded ? textOf(value->toString()) : error; }
};

inline Run run(const std::string& source) {
    Run result;
    result.succeeded = executeString(source.c_str());
    result.value = getReturnValue();
    result.error = textOf(getExecutive().errorText);
    return result;
}

// The text form of `expression`, or the error that stopped it.
inline std::string evaluate(const std::string& expression) {
    return run("return " + expression + ";").text();
}

// An expression and the text form it must give.
struct Evaluation {
    const char* expression;
    const char* expected;
};

template <std::size_t N> void expectEvaluations(const Evaluation (&cases)[N]) {
    for (const Evaluation& c : cases) {
        EXPECT_EQ(evaluate(c.expression), c.expected) << c.expression;
    }
}

// The message of the error a statement throws, caught inside the script.
inline std::string thrownBy(const std::string& statement) {
    return run("try { " + statement + " } catch (e) { return e.message; } return 'nothing thrown';").text();
}

// The text form of each element of an array value.
inline std::vector<std::string> elementsOf(Variable* value) {
    std::vector<std::string> texts;
    if (!isVariable<VariableArray>(value)) {
        texts.push_back("not an array: " + textOf(value->toString()));
        return texts;
    }
    auto* array = static_cast<VariableArray*>(value);
    for (std::uint32_t i = 0; i < array->length(); ++i) {
        texts.push_back(textOf(array->index(i)->toString()));
    }
    return texts;
}

// A script string literal of a path.
inline std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

inline void setGlobal(const char* name, Variable* value) {
    getGlobalObject()->operatorReferenceOwnProperty(getSymbol(String(name))) = value;
}

} // namespace LibraryTest
