#pragma once

#include "base/language/error.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "tests/base/datastructures/string-text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nuvra::Script::Testing {

// A test body runs as one script run of the test thread: a fresh global object, built-in
// constructors and prototypes, all released afterwards.
class ScriptThread : public testing::Test {
protected:
    void SetUp() override { resetScriptContext(); }
    void TearDown() override { releaseScriptContext(); }
};

inline TPointer<Variable> number(double x) {
    return TPointer<Variable>(VariableNumber::newVariable(x));
}
inline TPointer<Variable> text(const char* t) {
    return TPointer<Variable>(VariableString::newVariable(t));
}
inline std::string textOf(Variable* v) {
    return textOf(v->toString());
}
inline Symbol symbol(const char* name) {
    return getSymbol(String(name));
}

// Property `name` of `object` set to `value`.
inline void setProperty(Variable* object, const char* name, Variable* value) {
    object->operatorReferenceOwnProperty(symbol(name)) = value;
}

// The message of the Error that `action` throws; empty when it throws none.
template <typename Action> std::string errorOf(Action&& action) {
    try {
        action();
    } catch (const Zelo::Kor::Language::Error& error) {
        return textOf(error.getMessage());
    }
    return "";
}

// The texts an iterator yields, run to its end as a for-in loop runs it.
inline std::vector<std::string> collect(TPointer<Iterator> iterator) {
    TPointer<VariableObject> holder(VariableObject::newVariable());
    TPointerX<Variable>& slot = holder->operatorReferenceOwnProperty(1);
    std::vector<std::string> seen;
    while (iterator->next(slot)) {
        seen.push_back(textOf(slot.get()));
    }
    EXPECT_TRUE(slot->isUndefined()) << "the end leaves undefined in the loop variable";
    return seen;
}

} // namespace Nuvra::Script::Testing
