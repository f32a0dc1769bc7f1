/*
 * Defines how undefined behaves and the operations shared by script values: comparison, equality,
 * addition, property lookup and the guard for printing nested containers. The operations are built
 * on the virtual conversions isString, toNumber, toString and toBoolean, so a derived class
 * changes their outcome by overriding those. Class tests compare the key in variableType and not
 * the C++ type. Lookups that fail yield the shared undefined value. The printing guard keeps its
 * state per thread, so its guards must be destroyed on the thread that created them.
 */
#include "script/runtime/value/variable.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/iterator.hpp"
#include "script/runtime/value/number-conversion.hpp"
#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/value-pool.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-function.hpp"
#include "script/runtime/value/variable-native-vm-function.hpp"
#include "script/runtime/value/variable-null.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-vm-function.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace Nuvra::Script {

using Zelo::Kor::Language::Error;

namespace {

// The function-with-yield class exists only as a key that type tests accept as a function.
constexpr const char* functionWithYieldGuid = "{483FB52F-EEAB-46C5-89B3-850A8F65304F}";

enum class Relation { less, lessOrEqual, greater, greaterOrEqual };

// Only the sign of order matters, because compareTexts can return any nonzero value that memcmp
// gives it.
bool holds(Relation relation, int order) {
    switch (relation) {
    case Relation::less:
        return order < 0;
    case Relation::lessOrEqual:
        return order <= 0;
    case Relation::greater:
        return order > 0;
    case Relation::greaterOrEqual:
        return order >= 0;
    }
    return false;
}

bool holds(Relation relation, double left, double right) {
    switch (relation) {
    case Relation::less:
        return left < right;
    case Relation::lessOrEqual:
        return left <= right;
    case Relation::greater:
        return left > right;
    case Relation::greaterOrEqual:
        return left >= right;
    }
    return false;
}

// Two strings compare by their bytes, so "10" is less than "9"; any other pair compares as
// numbers. NaN on either side makes all four relations false, so a false isLess does not imply a
// true isGreaterOrEqual. When the left number is NaN, the right value is not converted at all.
bool relate(Variable* left, Variable* right, Relation relation) {
    if (left->isString() && right->isString()) {
        return holds(relation, compareTexts(left->toString(), right->toString()));
    }
    const double x = left->toNumber();
    if (std::isnan(x)) {
        return false;
    }
    const double y = right->toNumber();
    if (std::isnan(y)) {
        return false;
    }
    return holds(relation, x, y);
}

// Equality of two values of one class, shared by both equalities.
bool isEqualSameClass(Variable* left, Variable* right) {
    // Testing the left value is enough, because callers come here only when both type keys match.
    // Neither undefined nor null has content that could differ.
    if (left->isUndefined() || left->isNull()) {
        return true;
    }
    if (isVariable<VariableNumber>(left)) {
        // Comparing as doubles means that a NaN number is not equal even to itself, although both
        // pointers may be the same.
        return left->toNumber() == right->toNumber();
    }
    if (left->isString()) {
        return equalTexts(left->toString(), right->toString());
    }
    if (isVariable<VariableBoolean>(left)) {
        return left->toBoolean() == right->toBoolean();
    }
    // Other classes are equal only by identity: two separate objects with the same members differ.
    return left == right;
}

[[noreturn]] void raise(const char* message) {
    throw Error(message);
}

// The containers now being printed on this thread. The outermost TextRecursionGuard creates the
// set and the last one to leave deletes it, so null means that no printing is under way.
thread_local std::unordered_set<const Variable*>* printing = nullptr;

} // namespace

// A derived constructor has to replace this key with its own, otherwise isUndefined takes the new
// value for undefined.
Variable::Variable() : variableType(typeKey()) {}

Variable* Variable::newVariable() {
    return newPooled<Variable>();
}

void Variable::registerMemoryDependencies() {
    using Zelo::Kor::DataStructures::TStringReference;
    using Zelo::Kor::ManagedMemory::TMemoryPoolActiveThreadImplement;
    TMemoryPoolActiveThreadImplement<TStringReference<char>>::registerThread();
    TMemoryPoolActiveThreadImplement<TStringReference<unsigned short>>::registerThread();
    TMemoryPoolActiveThreadImplement<TStringReference<unsigned int>>::registerThread();
}

// The defaults from here on are the behaviour of undefined and of a class that overrides nothing.
// Asking for something that may be absent, such as a property or a deletion, answers false, while
// indexing, calling or iterating raises an error naming the operation.
bool Variable::toBoolean() {
    return false;
}
double Variable::toNumber() {
    return notANumber();
}
String Variable::toString() {
    return String("undefined");
}
bool Variable::isString() {
    return false;
}
TPointerX<Variable>& Variable::operatorIndex(std::uint32_t) {
    raise("operatorIndex");
}
TPointerX<Variable>& Variable::operatorReferenceOwnProperty(Symbol) {
    raise("operatorReferenceOwnProperty");
}
Variable* Variable::operatorReference(Symbol) {
    raise("operatorReference");
}
TPointer<Variable> Variable::functionApply(Variable*, VariableArray*) {
    raise("functionApply");
}
Variable* Variable::instancePrototype() {
    return nullptr;
}
bool Variable::getOwnPrototype(Prototype*&) {
    return false;
}
bool Variable::findOwnProperty(Symbol, Variable*&) {
    return false;
}
bool Variable::deleteIndex(Variable*) {
    return false;
}
bool Variable::deleteOwnProperty(Symbol) {
    return false;
}
Variable* Variable::operatorIndex(Variable*) {
    raise("operatorIndex");
}
TPointerX<Variable>& Variable::operatorReferenceIndex(Variable*) {
    raise("operatorReferenceIndex");
}
TPointer<Iterator> Variable::getIteratorKey() {
    raise("key not iterable");
}
TPointer<Iterator> Variable::getIteratorValue() {
    raise("value not iterable");
}
bool Variable::hasProperty(Variable*) {
    return false;
}
String Variable::getType() {
    return String("undefined");
}
Variable* Variable::clone(SymbolList&) {
    return newVariable();
}

// An exact key comparison: a value of a derived class with its own key is not undefined, even
// though it is a Variable.
bool Variable::isUndefined() const {
    return variableType == typeKey();
}
bool Variable::isNull() const {
    return isVariable<VariableNull>(this);
}

std::uint32_t Variable::toIndex() {
    return truncateToIndex(toNumber());
}

bool Variable::isLess(Variable* right) {
    return relate(this, right, Relation::less);
}
bool Variable::isLessOrEqual(Variable* right) {
    return relate(this, right, Relation::lessOrEqual);
}
bool Variable::isGreater(Variable* right) {
    return relate(this, right, Relation::greater);
}
bool Variable::isGreaterOrEqual(Variable* right) {
    return relate(this, right, Relation::greaterOrEqual);
}

// The order of the tests decides the result: same class first, then null against undefined, then
// strings, and numbers last. The right value must not be null as a pointer, since its key is read
// at once.
bool Variable::isEqual(Variable* right) {
    if (variableType == right->variableType) {
        return isEqualSameClass(this, right);
    }
    // Null and undefined are equal to each other here, but not under isEqualStrict, where their
    // different keys lead to the string test.
    const bool leftEmpty = isUndefined() || isNull();
    const bool rightEmpty = right->isUndefined() || right->isNull();
    if (leftEmpty && rightEmpty) {
        return true;
    }
    // A plain object is no string and its number is NaN: against null or undefined (a test
    // for a missing link) the answer is known without the conversions.
    if ((leftEmpty && isVariable<VariableObject>(right)) ||
        (rightEmpty && isVariable<VariableObject>(this))) {
        return false;
    }
    if (isString() && right->isString()) {
        return equalTexts(toString(), right->toString());
    }
    // What is left compares as numbers, and NaN makes it false: undefined against the number 0
    // becomes NaN == 0.
    const double x = toNumber();
    const double y = right->toNumber();
    return x == y;
}

// No conversion to numbers takes place. String-like values are the exception to the same-class
// rule: two of them in different classes are equal when their texts are.
bool Variable::isEqualStrict(Variable* right) {
    if (variableType == right->variableType) {
        return isEqualSameClass(this, right);
    }
    return isString() && right->isString() && equalTexts(toString(), right->toString());
}

// The result is -1, 0 or 1. NaN on either side gives -1 whichever operand holds it, so swapping
// the operands does not always flip the sign and -1 does not prove that isLess is true.
int Variable::compare(Variable* right) {
    if (isString() && right->isString()) {
        const int order = compareTexts(toString(), right->toString());
        return (order > 0) - (order < 0);
    }
    const double x = toNumber();
    const double y = right->toNumber();
    if (std::isnan(x) || std::isnan(y)) {
        return -1;
    }
    // For 5 and 3 this is 1 - 0 = 1, for 3 and 5 it is 0 - 1 = -1, and for equal numbers 0.
    return (x > y) - (x < y);
}

// One string operand is enough to make this a concatenation: "a" plus undefined gives
// "aundefined". Without a string the numbers are added, so undefined plus 1 is NaN. The result is
// returned in a counted pointer because a pooled value starts with count 0.
TPointer<Variable> Variable::operatorPlus(Variable* right) {
    if (isString() || right->isString()) {
        String text = toString();
        text += right->toString();
        return TPointer<Variable>(VariableString::newVariable(text));
    }
    return TPointer<Variable>(VariableNumber::newVariable(toNumber() + right->toNumber()));
}

// The value must not be null: the three class tests accept it, but the final key comparison reads
// through it.
bool isFunctionValue(const Variable* value) {
    static TypeKeyCache withYield{nullptr};
    return isVariable<VariableFunction>(value) || isVariable<VariableVmFunction>(value) ||
           isVariable<VariableNativeVmFunction>(value) ||
           value->variableType == getTypeKey(&withYield, functionWithYieldGuid);
}

Variable* findPropertyInPrototypeChain(Symbol symbol, Variable* start) {
    // Most chains start at a plain object (a constructor's prototype holding the methods): its
    // own members are searched without the virtual calls of the general walk, which then goes
    // on from the next link as it would have.
    if (isVariable<VariableObject>(start)) {
        auto* object = static_cast<VariableObject*>(start);
        if (const TPointerX<Variable>* slot = object->properties.find(symbol)) {
            return slot->get();
        }
        // Naming the class in the call bypasses virtual dispatch. An object that is its own
        // prototype ends the search here, as its members have already been searched.
        Variable* next = object->VariableObject::instancePrototype();
        if (next == start) {
            return getValueUndefined().get();
        }
        start = next;
    }
    // The lambda writes found through findOwnProperty while the walk runs. It is used only when
    // the walk reports an owner, so a miss returns undefined and not the initial null.
    Variable* found = nullptr;
    const auto owns = [&](Variable* value) { return value->findOwnProperty(symbol, found); };
    return walkPrototypeChain(start, owns) != nullptr ? found : getValueUndefined().get();
}

// The common part decides first, and on a tie the shorter text sorts first: "ab" against "abc"
// ties over 2 bytes and then gives 0 - 1 = -1.
int compareTexts(const String& left, const String& right) {
    const std::uint32_t leftLength = left.length();
    const std::uint32_t rightLength = right.length();
    const int order = std::memcmp(left.data(), right.data(), std::min(leftLength, rightLength));
    if (order != 0) {
        return order;
    }
    return (leftLength > rightLength) - (leftLength < rightLength);
}

bool equalTexts(const String& left, const String& right) {
    return left == right;
}

void raiseNestingTooDeep() {
    raise("nesting too deep");
}

// The limit is tested before the insertion, so 1000 containers can be open and a new one raises. A
// container already in the set passes even at the limit, because it adds no depth. Raising leaves
// the set unchanged, which matters because the destructor does not run for a guard whose
// constructor threw. A failed insertion marks this guard as nested.
TextRecursionGuard::TextRecursionGuard(const Variable* container) : container(container) {
    if (printing == nullptr) {
        printing = new std::unordered_set<const Variable*>();
    } else if (printing->size() >= maximumValueDepth && printing->count(container) == 0) {
        raiseNestingTooDeep();
    }
    nested = !printing->insert(container).second;
}

// A nested guard leaves the entry alone, since it belongs to the outer guard for the same
// container. Erasing it would let a further occurrence be printed again while the outer one is
// still at work.
TextRecursionGuard::~TextRecursionGuard() {
    if (nested) {
        return;
    }
    printing->erase(container);
    if (printing->empty()) {
        delete printing;
        printing = nullptr;
    }
}

} // namespace Nuvra::Script
