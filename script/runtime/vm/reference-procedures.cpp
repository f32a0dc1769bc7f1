#include "script/runtime/vm/reference-procedures.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/vm/block-procedures.hpp"
#include "script/runtime/vm/function-parent.hpp"
#include "script/runtime/vm/procedure-support.hpp"
#include "script/runtime/vm/value-procedures.hpp"
#include "script/runtime/vm/variable-argument-level.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-reference-object.hpp"

namespace Nuvra::Script {

using Zelo::Kor::Language::Error;

namespace {

void store(InstructionContext* context, Variable* target, Variable* value) {
    asReference(context, target, errorNotAssignable)->store(value);
}

using OwnArray = TPointerX<VariableArray> ExecutiveContextFunction::*;

// The argument or local-variable array of the running function, or the script error of its kind.
VariableArray& ownArray(InstructionContext* context, OwnArray member, const char* message) {
    VariableArray* array =
        context->contextFunction != nullptr ? (context->contextFunction->*member).get() : nullptr;
    if (array == nullptr) {
        throw Error(message);
    }
    return *array;
}

TPointer<VariableArray> outerArray(InstructionContext* context, std::uint32_t level, bool arguments,
                                   const char* message) {
    TPointer<VariableArray> array =
        arguments ? context->getOuterArguments(level) : context->getOuterVariables(level);
    if (array == nullptr) {
        throw Error(message);
    }
    return array;
}

// An enclosing function's array, uncounted, for a read or an in-place store that runs no script
// code; null where the general path must find it (or raise its error).
VariableArray* outerArrayUncounted(const InstructionContext* context, std::uint32_t level, bool arguments) {
    const FunctionParent* link = context->outerLevel(level);
    if (link == nullptr) {
        return nullptr;
    }
    return (arguments ? link->arguments : link->variables).get();
}

std::uint32_t levelOf(Variable* operand) {
    return static_cast<VariableArgumentLevel*>(operand)->level;
}

std::uint32_t levelIndex(Variable* operand) {
    return static_cast<VariableArgumentLevel*>(operand)->index;
}

// The array of arguments or locals of the running frame; null in a frame that has none, or
// outside any function.
const VariableArray* ownArrayOrNull(const InstructionContext* context, OwnArray member) {
    const ExecutiveContextFunction* function = context->contextFunction;
    return function != nullptr ? (function->*member).get() : nullptr;
}

// Kept out of line, so that the common read stays a short leaf.
[[gnu::noinline]] void pushMadeSlot(InstructionContext* context, OwnArray member, const char* message,
                                    std::uint32_t index) {
    context->push(ownArray(context, member, message).index(index).get());
}

// A plain object in a local whose own property the next instruction reads gives that property
// at once: the object itself is never pushed, counted and popped.
[[gnu::noinline]] void pushValueOrMember(InstructionContext* context, Variable* value,
                                         InstructionNode* next) {
    if (const TPointerX<Variable>* own = plainOwnSlot(value, memberName(next->value.operand.get()))) {
        context->nextPc = nextInstruction(next);
        value = own->get();
    }
    context->push(value);
}

// A number goes unboxed: no count to take now and to drop, with a loss check, later.
[[gnu::always_inline]] inline void pushHeldValue(InstructionContext* context, Variable* value) {
    if (isNumber(value)) {
        context->pushNumber(static_cast<VariableNumber*>(value)->value);
        return;
    }
    InstructionNode* const next = context->nextPc;
    if (next != nullptr && next->value.procedure == instructionMember) {
        pushValueOrMember(context, value, next);
        return;
    }
    context->push(value);
}

// Any slot past the first page, or one that must be made first.
[[gnu::noinline]] void pushOwnValueFound(InstructionContext* context, OwnArray member, const char* message,
                                         std::uint32_t index) {
    const VariableArray* array = ownArrayOrNull(context, member);
    Variable* value = array != nullptr ? array->value.valueBelowLength(index) : nullptr;
    if (value == nullptr) {
        pushMadeSlot(context, member, message, index);
        return;
    }
    pushHeldValue(context, value);
}

// Most reads find their slot in the first page of the frame's array.
void pushOwnValue(InstructionContext* context, OwnArray member, const char* message, std::uint32_t index) {
    const VariableArray* array = ownArrayOrNull(context, member);
    Variable* value = array != nullptr ? array->value.firstPageValue(index) : nullptr;
    if (value == nullptr) [[unlikely]] {
        pushOwnValueFound(context, member, message, index);
        return;
    }
    pushHeldValue(context, value);
}

void pushElementReference(InstructionContext* context, VariableArray& array, std::uint32_t index) {
    context->push(VariableReferenceObject::newElement(&array, index));
}

void pushElement(InstructionContext* context, VariableArray& array, std::uint32_t index) {
    context->pushUnboxing(array.index(index).get());
}

// A value in the first page of an enclosing function's array is read without counting the array.
void pushOuterValue(InstructionContext* context, Variable* operand, bool arguments, const char* message) {
    const VariableArray* array = outerArrayUncounted(context, levelOf(operand), arguments);
    Variable* value = array != nullptr ? array->value.firstPageValue(levelIndex(operand)) : nullptr;
    if (value != nullptr) {
        context->pushUnboxing(value);
        return;
    }
    pushElement(context, *outerArray(context, levelOf(operand), arguments, message), levelIndex(operand));
}

// The running frame hands out its one reference to the slot; the place is still made at once,
// as for a fresh reference, in case the script shortened the array since.
void pushOwnReference(InstructionContext* context, bool ofArguments, const char* message,
                      std::uint32_t index) {
    ownArray(context,
             ofArguments ? &ExecutiveContextFunction::arguments : &ExecutiveContextFunction::variables,
             message)
        .index(index);
    context->push(context->contextFunction->ownReference(ofArguments, index));
}

// Where TouchLocal and AssignLocalPop go, from their operand: the index, then 1 for an argument,
// plus 2 times the compound operation, plus 8 times the closure level (0: the running frame).
struct LocalPlace {
    std::uint32_t index;
    bool ofArguments;
    std::uint32_t operation;
    std::uint32_t level;

    explicit LocalPlace(Variable* operand) {
        const auto* fused = static_cast<VariableOperator22*>(operand);
        index = fused->index;
        ofArguments = (fused->index2 & 1U) != 0;
        operation = (fused->index2 >> 1U) & 3U;
        level = fused->index2 >> 3U;
    }
};

constexpr std::uint32_t storePlain = 0;
constexpr std::uint32_t storeAdd = 1;

// The array that holds the place, uncounted; null where the general path must find it.
VariableArray* placeArray(const InstructionContext* context, const LocalPlace& place) {
    if (place.level != 0) {
        return outerArrayUncounted(context, place.level, place.ofArguments);
    }
    const ExecutiveContextFunction* function = context->contextFunction;
    if (function == nullptr) {
        return nullptr;
    }
    return (place.ofArguments ? function->arguments : function->variables).get();
}

// The place's slot made to hold a value, as VariableArray::index makes it; a local's or an
// argument's slot is most often in the first page, and found there at once.
TPointerX<Variable>& localSlot(VariableArray& array, std::uint32_t index) {
    TPointerX<Variable>* held = array.value.firstPageHeldSlot(index);
    return held != nullptr ? *held : array.index(index);
}

// The number that the place alone holds, in its array's first page; null otherwise.
VariableNumber* solePlaceNumber(const InstructionContext* context, const LocalPlace& place) {
    VariableArray* array = placeArray(context, place);
    TPointerX<Variable>* slot = array != nullptr ? array->value.firstPageHeldSlot(place.index) : nullptr;
    return slot != nullptr ? soleNumber(*slot) : nullptr;
}

// What a compound store (1 add, 2 subtract) puts in place of `old`.
TPointer<Variable> combined(std::uint32_t operation, Variable* old, Variable* value) {
    return operation == storeAdd ? old->operatorPlus(value) : newNumber(old->toNumber() - value->toNumber());
}

// The array that holds the place. An outer one is counted in `holder` while the store runs, as
// the reference counted it; the running frame keeps its own.
VariableArray& localArray(InstructionContext* context, const LocalPlace& place,
                          TPointer<VariableArray>& holder) {
    const char* message = place.ofArguments ? "arguments reference" : "variables reference";
    if (place.level != 0) {
        holder = outerArray(context, place.level, place.ofArguments, message);
        return *holder;
    }
    return ownArray(context,
                    place.ofArguments ? &ExecutiveContextFunction::arguments
                                      : &ExecutiveContextFunction::variables,
                    message);
}

bool isAnswerDropped(const InstructionContext* context) {
    return context->nextPc != nullptr && context->nextPc->value.procedure == instructionPop;
}

// Steps the referenced value by `step`; a post form answers the value before the change.
void increment(InstructionContext* context, double step, bool answerOld) {
    const TPointer<Variable> target = context->pop();
    VariableReferenceObject* reference = asReference(context, target.get(), errorNotAReference);
    // A post form whose answer the next instruction drops needs no number of its own for it.
    VariableNumber* sole = soleNumber(reference->slot());
    if (sole != nullptr && (!answerOld || isAnswerDropped(context))) {
        sole->value = canonicalNumber(sole->value + step);
        context->pushNumber(sole->value);
        return;
    }
    const TPointer<Variable> old = reference->value();
    const TPointer<Variable> updated = newNumber(old->toNumber() + step);
    reference->store(updated.get());
    context->push(answerOld ? old : updated);
}

// The number x into the number the slot alone holds, or into a box of its own.
void storeNumber(TPointerX<Variable>& slot, double x) {
    if (VariableNumber* sole = soleNumber(slot)) {
        sole->value = x;
        return;
    }
    slot = VariableNumber::newVariable(x);
}

// The unboxed number on top goes into the slot without a box in between.
[[gnu::always_inline]] inline void storeTopNumber(InstructionContext* context, TPointerX<Variable>& slot) {
    storeNumber(slot, context->topValue().number);
    context->dropChecked();
}

// A compound store between two numbers, the slot's and the one on top, runs no script code.
bool combineNumbers(InstructionContext* context, std::uint32_t operation, TPointerX<Variable>& slot) {
    double y = 0;
    Variable* old = slot.get();
    if (old == nullptr || !isNumber(old) || !context->topValue().readNumber(y)) {
        return false;
    }
    const double x = static_cast<VariableNumber*>(old)->value;
    context->dropChecked();
    storeNumber(slot, canonicalNumber(operation == storeAdd ? x + y : x - y));
    return true;
}

Variable* orUndefined(Variable* value) {
    return value != nullptr ? value : getValueUndefined().get();
}

// The element instructions' common case: the array `below` entries under the top and the index
// that the unboxed number above it names, read in place with no key box; null wherever the
// general rules run (another value, a boxed key, a key that names no index).
[[gnu::always_inline]] inline VariableArray* arrayAtUnboxedIndex(InstructionContext* context,
                                                                 std::size_t below, std::uint32_t& index) {
    const ValueStack& stack = context->valueStack;
    const std::size_t depth = stack.size();
    if (depth < below + 2) {
        return nullptr;
    }
    const StackValue& key = stack[depth - below - 1];
    Variable* object = stack[depth - below - 2].value;
    if (!key.isUnboxed() || object == nullptr || !isVariable<VariableArray>(object) ||
        !numberKeyToIndex(key.number, index)) {
        return nullptr;
    }
    return static_cast<VariableArray*>(object);
}

// The own slot that a member store goes to, made where missing; a plain object's is looked for
// first where this instruction found it last.
TPointerX<Variable>& ownMemberSlot(Variable* object, Variable* operand) {
    if (isVariable<VariableObject>(object)) {
        VariableSymbol* name = memberName(operand);
        return static_cast<VariableObject*>(object)->ownPropertySlot(name->value, name->memberHint);
    }
    return object->operatorReferenceOwnProperty(symbolOf(operand));
}

} // namespace

void notAnArgumentArray() {
    throw Error("parameter not an Array");
}

TPointerX<Variable>& argumentSlot(InstructionContext* context, std::uint32_t index) {
    return ownArray(context, &ExecutiveContextFunction::arguments, "arguments symbol").index(index);
}

TPointerX<Variable>& variableSlot(InstructionContext* context, std::uint32_t index) {
    return ownArray(context, &ExecutiveContextFunction::variables, "variables symbol").index(index);
}

void appendElement(VariableArray& array, Variable* value) {
    array.value.appendSlot() = value;
}

void instructionAssignPop(InstructionContext* context, Variable*) {
    const TPointer<Variable> value = context->pop();
    const TPointer<Variable> target = context->pop();
    store(context, target.get(), value.get());
}

// The compiler puts the reference on top here; a value in its place is refused like kind 72's.
void instructionStoreReference(InstructionContext* context, Variable*) {
    const TPointer<Variable> target = context->pop();
    const TPointer<Variable> value = context->pop();
    store(context, target.get(), value.get());
}

void instructionElement(InstructionContext* context, Variable*) {
    std::uint32_t index = 0;
    if (VariableArray* array = arrayAtUnboxedIndex(context, 0, index)) {
        if (Variable* element = array->value.valueBelowLength(index)) {
            // The element takes the array's entry, counted before the array's count goes.
            context->valueStack.takeBack();
            StackValue& entry = context->valueStack.back();
            if (isNumber(element)) {
                entry.setNumber(static_cast<VariableNumber*>(element)->value);
            } else {
                entry.setValue(element);
            }
            return;
        }
    }
    const TPointer<Variable> key = context->popKey();
    const TPointer<Variable> object = context->pop();
    Variable* element = plainElement(object.get(), key.get());
    context->pushUnboxing(element != nullptr ? element : object->operatorIndex(key.get()));
}

void instructionNewArray(InstructionContext* context, Variable*) {
    context->pushNewArray();
}

void instructionAppend(InstructionContext* context, Variable*) {
    context->appendTop();
}

void instructionAppendKeepValue(InstructionContext* context, Variable*) {
    const TPointer<Variable> value = context->pop();
    const TPointer<Variable> array = context->pop();
    appendElement(argumentArray(array.get()), value.get());
    context->push(value);
}

void instructionAppendReference(InstructionContext* context, Variable*) {
    const TPointer<Variable> value = context->pop();
    const TPointer<Variable> held = context->pop();
    VariableArray& array = argumentArray(held.get());
    appendElement(array, value.get());
    pushElementReference(context, array, array.length());
}

void instructionReferenceGlobal(InstructionContext* context, Variable* operand) {
    context->push(VariableReferenceObject::newProperty(getGlobalObject().get(), symbolOf(operand)));
}

void instructionReferenceMember(InstructionContext* context, Variable* operand) {
    const TPointer<Variable> object = context->pop();
    context->push(VariableReferenceObject::newProperty(object.get(), symbolOf(operand)));
}

void instructionReferenceElement(InstructionContext* context, Variable*) {
    const TPointer<Variable> key = context->popKey();
    const TPointer<Variable> object = context->pop();
    context->push(VariableReferenceObject::newKey(object.get(), key.get()));
}

void instructionDereference(InstructionContext* context, Variable*) {
    context->push(asReference(context, context->top(), errorNotAReference)->value());
}

// Only the objects after the value on its prototype chain count, never the value itself.
void instructionInstanceOf(InstructionContext* context, Variable*) {
    const TPointer<Variable> function = context->pop();
    const TPointer<Variable> value = context->pop();
    Prototype* holder = nullptr;
    bool found = false;
    if (function->getOwnPrototype(holder) && holder != nullptr) {
        const Variable* wanted = holder->prototype.get();
        found = walkPrototypeChain(value->instancePrototype(),
                                   [wanted](Variable* link) { return link == wanted; }) != nullptr;
    }
    pushBoolean(context, found);
}

void instructionTypeOf(InstructionContext* context, Variable*) {
    const TPointer<Variable> value = context->pop();
    context->push(VariableString::newVariable(value->getType()));
}

void instructionPreIncrement(InstructionContext* context, Variable*) {
    increment(context, 1.0, false);
}
void instructionPostIncrement(InstructionContext* context, Variable*) {
    increment(context, 1.0, true);
}
void instructionPreDecrement(InstructionContext* context, Variable*) {
    increment(context, -1.0, false);
}
void instructionPostDecrement(InstructionContext* context, Variable*) {
    increment(context, -1.0, true);
}

void instructionDuplicate(InstructionContext* context, Variable*) {
    const StackValue& top = context->topValue();
    if (top.isUnboxed()) {
        context->pushNumber(top.number);
        return;
    }
    context->push(top.value);
}

void instructionSetPrototype(InstructionContext* context, Variable*) {
    const TPointer<Variable> function = context->pop();
    Variable* object = context->top();
    Prototype* holder = nullptr;
    if (!function->getOwnPrototype(holder) || holder == nullptr || !isVariable<VariableObject>(object)) {
        throw Error("assign prototype failed");
    }
    static_cast<VariableObject*>(object)->prototype = holder;
    context->push(function);
}

void instructionReferenceArgument(InstructionContext* context, Variable* operand) {
    pushOwnReference(context, true, "arguments reference", indexOf(operand));
}

void instructionArgument(InstructionContext* context, Variable* operand) {
    pushOwnValue(context, &ExecutiveContextFunction::arguments, "arguments symbol", indexOf(operand));
}

void instructionReferenceVariable(InstructionContext* context, Variable* operand) {
    pushOwnReference(context, false, "variables reference", indexOf(operand));
}

void instructionVariable(InstructionContext* context, Variable* operand) {
    pushOwnValue(context, &ExecutiveContextFunction::variables, "variables symbol", indexOf(operand));
}

void instructionReferenceOuterArgument(InstructionContext* context, Variable* operand) {
    pushElementReference(context, *outerArray(context, levelOf(operand), true, "arguments reference"),
                         levelIndex(operand));
}

void instructionOuterArgument(InstructionContext* context, Variable* operand) {
    pushOuterValue(context, operand, true, "arguments symbol");
}

void instructionReferenceOuterVariable(InstructionContext* context, Variable* operand) {
    pushElementReference(context, *outerArray(context, levelOf(operand), false, "variables reference"),
                         levelIndex(operand));
}

void instructionOuterVariable(InstructionContext* context, Variable* operand) {
    pushOuterValue(context, operand, false, "variables symbol");
}

void instructionSelf(InstructionContext* context, Variable*) {
    const ExecutiveContextFunction* function = context->contextFunction;
    context->push(orUndefined(function != nullptr ? function->callee.get() : nullptr));
}

void instructionArguments(InstructionContext* context, Variable*) {
    const ExecutiveContextFunction* function = context->contextFunction;
    context->push(orUndefined(function != nullptr ? function->arguments.get() : nullptr));
}

void instructionDeleteElement(InstructionContext* context, Variable*) {
    const TPointer<Variable> key = context->popKey();
    const TPointer<Variable> object = context->pop();
    pushBoolean(context, object->deleteIndex(key.get()));
}

void instructionDeleteMember(InstructionContext* context, Variable* operand) {
    const TPointer<Variable> object = context->pop();
    pushBoolean(context, object->deleteOwnProperty(symbolOf(operand)));
}

void instructionTouchMember(InstructionContext* context, Variable* operand) {
    ownMemberSlot(context->top(), operand);
}

void instructionAssignMemberPop(InstructionContext* context, Variable* operand) {
    TPointer<Variable> value = context->pop();
    const TPointer<Variable> object = context->pop();
    ownMemberSlot(object.get(), operand).assignReleasing(value);
}

// The place is made at once, as the reference made it: only an argument's slot, or a slot of an
// enclosing function, can be seen before the store (through `arguments` or a closure), so a
// local of the running frame gets no touch of its own. The frame holds its array here too, for
// the reason given at the store.
void instructionTouchLocal(InstructionContext* context, Variable* operand) {
    const LocalPlace place(operand);
    TPointer<VariableArray> holder;
    localSlot(localArray(context, place, holder), place.index);
    if (place.level == 0) {
        context->contextFunction->holdOwnArray(place.ofArguments);
    }
}

namespace {

// The frame holds a count on its own array, as a reference to the slot did: it lets the loss
// check of a value that a local holds see its keeper at the first link. The slot is found again
// after a compound operation, which may run script code.
[[gnu::noinline]] void assignLocalPop(InstructionContext* context, Variable* operand) {
    const auto* fused = static_cast<VariableOperator22*>(operand);
    if (fused->index2 == 0) {
        VariableArray& array = ownArray(context, &ExecutiveContextFunction::variables, "variables reference");
        // A number is never counted by a local's read, so no loss check needs a keeper at hand;
        // its store overwrites a hole without filling it first.
        if (context->topValue().isUnboxed()) {
            storeTopNumber(context, array.value.slot(fused->index));
            return;
        }
        context->contextFunction->holdOwnArray(false);
        TPointer<Variable> value = context->pop();
        // The slot is made for the value itself, with no undefined put in it first; the held
        // array keeps the value, so the stack's count on it goes without a loss check.
        array.value.slot(fused->index).assignReleasing(value);
        return;
    }
    const LocalPlace place(operand);
    TPointer<VariableArray> holder;
    VariableArray& array = localArray(context, place, holder);
    if (place.level == 0) {
        context->contextFunction->holdOwnArray(place.ofArguments);
    }
    if (place.operation == storePlain) {
        if (context->topValue().isUnboxed()) {
            storeTopNumber(context, array.value.slot(place.index));
            return;
        }
        TPointer<Variable> value = context->pop();
        array.value.slot(place.index).assignReleasing(value);
        return;
    }
    if (combineNumbers(context, place.operation, localSlot(array, place.index))) {
        return;
    }
    const TPointer<Variable> value = context->pop();
    const TPointer<Variable> result =
        combined(place.operation, localSlot(array, place.index).get(), value.get());
    localSlot(array, place.index) = result.get();
}

// Any other place: the number y, on top, goes plain or combined into the number that the place
// alone holds; the general path runs where it cannot.
[[gnu::noinline]] void storeNumberInPlace(InstructionContext* context, Variable* operand, double y) {
    const LocalPlace place(operand);
    VariableNumber* sole = solePlaceNumber(context, place);
    if (sole == nullptr) {
        assignLocalPop(context, operand);
        return;
    }
    const double x = sole->value;
    sole->value =
        place.operation == storePlain ? y : canonicalNumber(place.operation == storeAdd ? x + y : x - y);
    context->dropChecked();
}

} // namespace

// A store of a number into a number its place alone holds, the common case of a loop, goes into
// that number in place: nothing is linked, no script code runs, and only a boxed number on top
// is released, as its pop would release it.
void instructionAssignLocalPop(InstructionContext* context, Variable* operand) {
    const auto* fused = static_cast<VariableOperator22*>(operand);
    const StackValue& top = context->topValue();
    if (!top.isUnboxed()) {
        if (isNumber(top.value)) {
            storeNumberInPlace(context, operand, static_cast<VariableNumber*>(top.value)->value);
            return;
        }
        assignLocalPop(context, operand);
        return;
    }
    if (fused->index2 != 0) {
        storeNumberInPlace(context, operand, top.number);
        return;
    }
    VariableNumber* sole = soleLocalNumber(context, fused->index);
    if (sole == nullptr) {
        assignLocalPop(context, operand);
        return;
    }
    sole->value = top.number;
    // An unboxed entry holds no count: it leaves without a release.
    context->valueStack.takeBack();
}

void instructionTouchElement(InstructionContext* context, Variable*) {
    std::uint32_t index = 0;
    // An unboxed key stays as it is for the store.
    if (VariableArray* array = arrayAtUnboxedIndex(context, 0, index)) {
        array->index(index);
        return;
    }
    TPointer<Variable> key = context->popKey();
    if (VariableArray* array = arrayAndIndex(context->top(), key.get(), index)) {
        array->index(index);
        context->push(std::move(key));
        return;
    }
    // Both leave the stack first, as for the reference, so a failed place drops them at once.
    TPointer<Variable> object = context->pop();
    VariableReferenceObject::keySlot(object.get(), key.get());
    context->push(std::move(object));
    context->push(std::move(key));
}

// The operand of a compound store holds its operation as the second number; the place is found
// again for the store, as the reference found it.
void instructionAssignElementPop(InstructionContext* context, Variable* operand) {
    std::uint32_t index = 0;
    VariableArray* array = operand == nullptr ? arrayAtUnboxedIndex(context, 1, index) : nullptr;
    if (array != nullptr) {
        ValueStack& stack = context->valueStack;
        if (stack.back().isUnboxed()) {
            // Into the number the element alone holds where it can, as a local's store does.
            storeNumber(array->value.slot(index), stack.back().number);
            stack.takeBack();
        } else {
            TPointer<Variable> value = context->pop();
            array->storeElement(index, value);
        }
        // The key holds no count; the array's goes after the store, as its pop's would.
        stack.takeBack();
        stack.pop_back();
        return;
    }
    TPointer<Variable> value = context->pop();
    const TPointer<Variable> key = context->popKey();
    const TPointer<Variable> object = context->pop();
    if (operand == nullptr) {
        std::uint32_t index = 0;
        if (VariableArray* array = arrayAndIndex(object.get(), key.get(), index)) {
            array->storeElement(index, value);
        } else {
            VariableReferenceObject::keySlot(object.get(), key.get()).assignReleasing(value);
        }
        return;
    }
    const std::uint32_t operation = static_cast<VariableOperator22*>(operand)->index2;
    const TPointer<Variable> result =
        combined(operation, VariableReferenceObject::keySlot(object.get(), key.get()).get(), value.get());
    VariableReferenceObject::keySlot(object.get(), key.get()) = result.get();
}

} // namespace Nuvra::Script
