#pragma once

#include "script/runtime/value/iterator.hpp"
#include "script/runtime/value/managed.hpp"
#include "script/runtime/value/type-registry.hpp"

#include <cstddef>
#include <cstdint>

namespace Nuvra::Script {

class Prototype;
class SymbolList;
class VariableArray;

using Symbol = std::uint32_t;

// Base of every script value; a bare Variable is `undefined`.
class Variable : public Object {
public:
    static constexpr const char* guidText = "{23C345C1-0835-4938-863D-C2B39B68A2CE}";
    static TypeKey* typeKey() { return typeKeyOf<Variable>(); }

    TypeKey* variableType;

    Variable();
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    // A new undefined from the calling thread's pool, count 0.
    static Variable* newVariable();

    // Pool dependency step of every value class: the pools a value's members draw on are
    // registered first, so at thread exit they outlive the values that return to them.
    static void registerMemoryDependencies();

    virtual bool toBoolean();
    virtual double toNumber();
    virtual String toString();
    virtual bool isString();
    virtual TPointerX<Variable>& operatorIndex(std::uint32_t index);
    virtual TPointerX<Variable>& operatorReferenceOwnProperty(Symbol symbol);
    virtual Variable* operatorReference(Symbol symbol);
    virtual TPointer<Variable> functionApply(Variable* thisValue, VariableArray* arguments);
    virtual Variable* instancePrototype();
    virtual bool getOwnPrototype(Prototype*& out);
    virtual bool findOwnProperty(Symbol symbol, Variable*& out);
    virtual bool deleteIndex(Variable* index);
    virtual bool deleteOwnProperty(Symbol symbol);
    virtual Variable* operatorIndex(Variable* index);
    virtual TPointerX<Variable>& operatorReferenceIndex(Variable* index);
    virtual TPointer<Iterator> getIteratorKey();
    virtual TPointer<Iterator> getIteratorValue();
    virtual bool hasProperty(Variable* index);
    virtual String getType();
    virtual Variable* clone(SymbolList& symbols);

    bool isUndefined() const;
    bool isNull() const;
    std::uint32_t toIndex();

    bool isLess(Variable* right);
    bool isLessOrEqual(Variable* right);
    bool isGreater(Variable* right);
    bool isGreaterOrEqual(Variable* right);
    bool isEqual(Variable* right);
    bool isEqualStrict(Variable* right);
    int compare(Variable* right);
    TPointer<Variable> operatorPlus(Variable* right);

    // Thin form for callers that hold both operands as peers.
    static int compare(Variable* left, Variable* right) { return left->compare(right); }
};

// Type test: one pointer comparison once the class's key is cached.
template <typename T> bool isVariable(const Variable* value) {
    return value != nullptr && value->variableType == T::typeKey();
}

bool isFunctionValue(const Variable* value);

// Own property, else along the prototype chain, else the thread's shared undefined. A chain
// that loops ends the walk as if the property were missing.
Variable* findPropertyInPrototypeChain(Symbol symbol, Variable* start);

// Texts of string-like values compared as whole byte strings (embedded zero bytes count).
int compareTexts(const String& left, const String& right);
bool equalTexts(const String& left, const String& right);

// Natives that walk script data by recursion (text of nested containers, clones) go no deeper
// than this on a thread, so nested data can never exhaust the native stack: one level more
// raises the script error "nesting too deep".
constexpr std::size_t maximumValueDepth = 1000;
[[noreturn]] void raiseNestingTooDeep();

// The text of a container that contains itself ends: a container already being printed on this
// thread prints as the empty text. Containers nested deeper than maximumValueDepth raise.
class TextRecursionGuard {
public:
    explicit TextRecursionGuard(const Variable* container);
    ~TextRecursionGuard();
    TextRecursionGuard(const TextRecursionGuard&) = delete;
    TextRecursionGuard& operator=(const TextRecursionGuard&) = delete;
    bool isNested() const { return nested; }

private:
    const Variable* container;
    bool nested;
};

} // namespace Nuvra::Script
