#pragma once

#include "script/runtime/value/variable.hpp"

namespace Nuvra::Script {

// What the three text classes share: their content is their text, "length" counts units and
// the other members come from the class's prototype.
template <typename Unit> class TVariableText : public Variable {
public:
    TPointer<Variable> lengthValue;
    TString<Unit> value;

    // The pool's reset: texts are made and dropped all the time, so they are cleared in place
    // instead of being built again. The factories write the text.
    void memoryPoolReset() {
        value.memoryPoolReset();
        lengthValue.reset();
    }

    bool toBoolean() override { return value.length() != 0; }
    double toNumber() override;
    bool isString() override { return true; }
    Variable* operatorReference(Symbol symbol) override;
    bool hasProperty(Variable* index) override;

protected:
    // The content up to its first zero unit, in a record of its own.
    TString<Unit> copyUpToZero() const;
};

extern template class TVariableText<char>;
extern template class TVariableText<unsigned short>;
extern template class TVariableText<unsigned int>;

} // namespace Nuvra::Script
