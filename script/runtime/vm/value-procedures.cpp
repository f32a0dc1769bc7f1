#include "script/runtime/vm/value-procedures.hpp"

#include "base/language/error.hpp"

#include "script/runtime/value/number-text.hpp"
#include "script/runtime/value/script-context.hpp"
#include "script/runtime/value/variable-array.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-object.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/vm/block-procedures.hpp"
#include "script/runtime/vm/instruction-context.hpp"
#include "script/runtime/vm/instruction-kind.hpp"
#include "script/runtime/vm/integer-operators.hpp"
#include "script/runtime/vm/procedure-support.hpp"
#include "script/runtime/vm/reference-procedures.hpp"
#include "script/runtime/vm/script-error.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-reference-object.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

#include <cmath>

namespace Nuvra::Script {

using Zelo::Kor::Language::Error;

namespace {

using NumberOperation = double (*)(double, double);
using ValueOperation = TPointer<Variable> (*)(Variable* left, Variable* right);
using Relation = bool (*)(Variable* left, Variable* right);

template <NumberOperation operation> TPointer<Variable> numberOperation(Variable* left, Variable* right) {
    const double x = left->toNumber();
    return newNumber(operation(x, right->toNumber()));
}

TPointer<Variable> plus(Variable* left, Variable* right) {
    return left->operatorPlus(right);
}

double subtract(double x, double y) {
    return x - y;
}
double multiply(double x, double y) {
    return x * y;
}
double divide(double x, double y) {
    return x / y;
}

double add(double x, double y) {
    return x + y;
}

// Two numbers, boxed or not, give an unboxed result in place of the left one.
template <NumberOperation operation> bool numbersOnTop(InstructionContext* context) {
    double x = 0;
    double y = 0;
    if (!context->topNumbers(x, y)) {
        return false;
    }
    context->replaceTopNumbers(canonicalNumber(operation(x, y)));
    return true;
}

// Anything but two numbers converts, which may run script code, with both operands off the
// stack and kept.
template <NumberOperation operation> void numberBinary(InstructionContext* context) {
    if (numbersOnTop<operation>(context)) {
        return;
    }
    const TPointer<Variable> right = context->pop();
    const TPointer<Variable> left = context->pop();
    const double leftNumber = left->toNumber();
    context->pushNumber(canonicalNumber(operation(leftNumber, right->toNumber())));
}

// A conditional jump right after a comparison only tests its answer: the comparison takes that
// jump itself, so no boolean is made and dropped again.
bool takeTestingJump(InstructionContext* context, bool answer) {
    InstructionNode* test = context->nextPc;
    if (test == nullptr) {
        return false;
    }
    const InstructionProcedure procedure = test->value.procedure;
    if (procedure != instructionJumpIfFalse && procedure != instructionJumpIfTrue) {
        return false;
    }
    const bool jumps = (procedure == instructionJumpIfTrue) == answer;
    context->nextPc = jumps ? jumpTarget(test->value.operand.get()) : nextInstruction(test);
    return true;
}

using NumberRelation = bool (*)(double, double);

bool numbersEqual(double x, double y) {
    return x == y;
}
bool numbersNotEqual(double x, double y) {
    return !(x == y);
}
bool numbersLess(double x, double y) {
    return x < y;
}
bool numbersLessOrEqual(double x, double y) {
    return x <= y;
}
bool numbersGreater(double x, double y) {
    return x > y;
}
bool numbersGreaterOrEqual(double x, double y) {
    return x >= y;
}

[[gnu::always_inline]] inline void giveAnswer(InstructionContext* context, bool answer) {
    if (!takeTestingJump(context, answer)) {
        pushBoolean(context, answer);
    }
}

// Both operands stay on the stack, which keeps them, while the relation runs: script code it
// may run goes on a context of its own.
template <Relation relation> void compare(InstructionContext* context) {
    Variable* const right = context->topValue().boxed();
    Variable* const left = context->belowTop().boxed();
    const bool answer = relation(left, right);
    context->dropTwoChecked();
    giveAnswer(context, answer);
}

// Two numbers, boxed or not, compare as doubles (a NaN answers false, or true for "not equal")
// without the general rules' calls.
template <NumberRelation numbers, Relation general> void compareNumbers(InstructionContext* context) {
    double x = 0;
    double y = 0;
    if (!context->topNumbers(x, y)) {
        compare<general>(context);
        return;
    }
    context->dropTwoChecked();
    giveAnswer(context, numbers(x, y));
}

template <bool (Variable::*general)(Variable*)> bool relation(Variable* left, Variable* right) {
    return (left->*general)(right);
}

template <Relation relation> bool opposite(Variable* left, Variable* right) {
    return !relation(left, right);
}

constexpr Relation equal = relation<&Variable::isEqual>;
constexpr Relation strictEqual = relation<&Variable::isEqualStrict>;
constexpr Relation less = relation<&Variable::isLess>;
constexpr Relation lessOrEqual = relation<&Variable::isLessOrEqual>;
constexpr Relation greater = relation<&Variable::isGreater>;
constexpr Relation greaterOrEqual = relation<&Variable::isGreaterOrEqual>;
constexpr Relation notEqual = opposite<equal>;
constexpr Relation strictNotEqual = opposite<strictEqual>;
bool logicalOr(Variable* left, Variable* right) {
    return left->toBoolean() || right->toBoolean();
}
bool logicalAnd(Variable* left, Variable* right) {
    return left->toBoolean() && right->toBoolean();
}
bool in(Variable* key, Variable* object) {
    return object->hasProperty(key);
}

// [reference, value]: the referenced value combined with the value is stored, and pushed
// unless the statement drops it.
template <ValueOperation operation, bool answer = true> void compoundAssign(InstructionContext* context) {
    const TPointer<Variable> value = context->pop();
    const TPointer<Variable> target = context->pop();
    VariableReferenceObject* reference = asReference(context, target.get(), errorNotAssignable);
    const TPointer<Variable> result = operation(reference->value(), value.get());
    reference->store(result.get());
    if (answer) {
        context->push(result);
    }
}

// A step between two numbers that a number constant takes itself: its procedure (checked against
// the instruction's, so that a node re-used for another procedure never matches) and its answer.
struct NumberStep {
    InstructionProcedure procedure = nullptr;
    double result = 0;
    bool isRelation = false;
};

[[gnu::always_inline]] inline NumberStep numberStep(std::uint32_t kind, double x, double y) {
    switch (kind) {
    case Op::Add:
        return {instructionAdd, add(x, y)};
    case Op::Subtract:
        return {instructionSubtract, subtract(x, y)};
    case Op::Multiply:
        return {instructionMultiply, multiply(x, y)};
    case Op::Divide:
        return {instructionDivide, divide(x, y)};
    case Op::Modulo:
        return {instructionModulo, floatRemainder(x, y)};
    case Op::Equal:
        return {instructionEqual, double(numbersEqual(x, y)), true};
    case Op::StrictEqual:
        return {instructionStrictEqual, double(numbersEqual(x, y)), true};
    case Op::NotEqual:
        return {instructionNotEqual, double(!numbersEqual(x, y)), true};
    case Op::StrictNotEqual:
        return {instructionStrictNotEqual, double(!numbersEqual(x, y)), true};
    case Op::Less:
        return {instructionLess, double(numbersLess(x, y)), true};
    case Op::LessOrEqual:
        return {instructionLessOrEqual, double(numbersLessOrEqual(x, y)), true};
    case Op::Greater:
        return {instructionGreater, double(numbersGreater(x, y)), true};
    case Op::GreaterOrEqual:
        return {instructionGreaterOrEqual, double(numbersGreaterOrEqual(x, y)), true};
    default:
        return {};
    }
}

// The step's answer in place of the number on top: a number stays in its entry, a relation's
// answer is given in place of the entry.
void answerInPlace(InstructionContext* context, StackValue& top, const NumberStep& step) {
    if (step.isRelation) {
        context->dropChecked();
        giveAnswer(context, step.result != 0);
    } else {
        top.setNumber(canonicalNumber(step.result));
    }
}

// A number constant followed by arithmetic or a comparison, with a number on top of the stack,
// takes that step itself: the constant is never pushed and popped again, and a spare number on
// top takes the result in place. Between two numbers the steps can neither fail nor run script
// code, so nothing else can tell.
bool takeConstantStep(InstructionContext* context, double constant) {
    InstructionNode* const next = context->nextPc;
    if (next == nullptr || context->valueStack.empty()) {
        return false;
    }
    StackValue& top = context->valueStack.back();
    double x = 0;
    if (!top.readNumber(x)) {
        return false;
    }
    const NumberStep step = numberStep(next->value.kind, x, constant);
    if (step.procedure == nullptr || step.procedure != next->value.procedure) {
        return false;
    }
    context->nextPc = nextInstruction(next);
    answerInPlace(context, top, step);
    return true;
}

// The procedure of a two-operand kind that a number constant on the right can take without
// running script code (arithmetic but add, the comparisons), or null for any other kind.
InstructionProcedure numberStepProcedure(std::uint32_t kind) {
    // An add may meet an object, whose text comes from script code.
    return kind == Op::Add ? nullptr : numberStep(kind, 0, 0).procedure;
}

// That kind's step between two numbers: the number pushed, or the relation's answer given (a
// testing jump that follows taken at once).
void takeNumberStep(InstructionContext* context, std::uint32_t kind, double x, double y) {
    const NumberStep step = numberStep(kind, x, y);
    if (step.isRelation) {
        giveAnswer(context, step.result != 0);
    } else {
        context->pushNumber(canonicalNumber(step.result));
    }
}

} // namespace

VariableReferenceObject* asReference(InstructionContext*, Variable* value, const char* message) {
    if (!isVariable<VariableReferenceObject>(value)) {
        throw Error(message);
    }
    return static_cast<VariableReferenceObject*>(value);
}

void instructionPushUndefined(InstructionContext* context, Variable*) {
    context->push(getValueUndefined().get());
}

void instructionPushGlobal(InstructionContext* context, Variable* operand) {
    context->push(getGlobalObject()->operatorReference(symbolOf(operand)));
}

namespace {

// The operator of a constant step or a local's step with a constant on a value that is not a
// number: the constant pushed and the operator run, as the instructions fused would.
[[gnu::noinline]] void stepWithConstantPushed(InstructionContext* context, const VariableOperator32& fused) {
    context->pushNumber(fused.value);
    numberStepProcedure(fused.operation)(context, nullptr);
}

// What a local or an argument of the running frame holds, its slot made first where the read
// would make it; undefined for an empty slot.
[[gnu::noinline]] Variable* placeValueFound(InstructionContext* context, std::uint32_t index, bool argument) {
    Variable* value = argument ? argumentValue(context, index) : localValue(context, index);
    if (value == nullptr) {
        value = (argument ? argumentSlot(context, index) : variableSlot(context, index)).get();
    }
    return value != nullptr ? value : getValueUndefined().get();
}

// What the first page of the frame's arguments or locals holds at index; null elsewhere.
[[gnu::always_inline]] inline Variable* firstPagePlace(const ExecutiveContextFunction& frame,
                                                       std::uint32_t index, bool argument) {
    const VariableArray* array = (argument ? frame.arguments : frame.variables).get();
    return array != nullptr ? array->value.firstPageValue(index) : nullptr;
}

// Most places hold a value in the first page of the frame's array, read without a call.
[[gnu::always_inline]] inline Variable* placeValue(InstructionContext* context, std::uint32_t index,
                                                   bool argument) {
    const ExecutiveContextFunction* function = context->contextFunction;
    Variable* value = function != nullptr ? firstPagePlace(*function, index, argument) : nullptr;
    return value != nullptr ? value : placeValueFound(context, index, argument);
}

// The comparison kinds on two numbers.
[[gnu::always_inline]] inline bool numbersRelate(std::uint32_t kind, double x, double y) {
    switch (kind) {
    case Op::Equal:
    case Op::StrictEqual:
        return numbersEqual(x, y);
    case Op::NotEqual:
    case Op::StrictNotEqual:
        return numbersNotEqual(x, y);
    case Op::Less:
        return numbersLess(x, y);
    case Op::LessOrEqual:
        return numbersLessOrEqual(x, y);
    case Op::Greater:
        return numbersGreater(x, y);
    default:
        return numbersGreaterOrEqual(x, y);
    }
}

Relation relationOf(std::uint32_t kind) {
    switch (kind) {
    case Op::Equal:
        return equal;
    case Op::NotEqual:
        return notEqual;
    case Op::StrictEqual:
        return strictEqual;
    case Op::StrictNotEqual:
        return strictNotEqual;
    case Op::Less:
        return less;
    case Op::LessOrEqual:
        return lessOrEqual;
    case Op::Greater:
        return greater;
    default:
        return greaterOrEqual;
    }
}

// The answer of a comparison, given as the comparison instructions give it. No comparison runs
// script code, so its operands need no counts while it runs.
void answerComparison(InstructionContext* context, std::uint32_t kind, Variable* left, Variable* right) {
    if (isNumber(left) && isNumber(right)) {
        giveAnswer(context, numbersRelate(kind, static_cast<VariableNumber*>(left)->value,
                                          static_cast<VariableNumber*>(right)->value));
        return;
    }
    giveAnswer(context, relationOf(kind)(left, right));
}

} // namespace

// The constant step made by the optimiser: the operator is known, so nothing is looked ahead.
void instructionConstantStep(InstructionContext* context, Variable* operand) {
    const auto& fused = *static_cast<VariableOperator32*>(operand);
    double x = 0;
    if (!context->valueStack.empty()) {
        StackValue& top = context->valueStack.back();
        if (top.readNumber(x)) {
            answerInPlace(context, top, numberStep(fused.operation, x, fused.value));
            return;
        }
    }
    stepWithConstantPushed(context, fused);
}

// A local against null, read in place: no count moves.
void instructionLocalNullTest(InstructionContext* context, Variable* operand) {
    const auto& fused = *static_cast<VariableOperator22*>(operand);
    answerComparison(context, fused.index2, placeValue(context, fused.index, false), getValueNull().get());
}

namespace {

[[gnu::noinline]] void compareLocals(InstructionContext* context, const VariableOperator33& fused) {
    Variable* const left = placeValue(context, fused.left, fused.leftIsArgument);
    answerComparison(context, fused.operation, left, placeValue(context, fused.right, fused.rightIsArgument));
}

} // namespace

// Two locals or arguments compared, both read in place. Two numbers in the first slots of the
// frame, the common case of a loop's test, take a path that calls nothing.
void instructionLocalComparison(InstructionContext* context, Variable* operand) {
    const auto& fused = *static_cast<VariableOperator33*>(operand);
    if (const ExecutiveContextFunction* frame = context->contextFunction) {
        const Variable* left = firstPagePlace(*frame, fused.left, fused.leftIsArgument);
        const Variable* right = firstPagePlace(*frame, fused.right, fused.rightIsArgument);
        if (left != nullptr && right != nullptr && isNumber(left) && isNumber(right)) {
            const bool answer =
                numbersRelate(fused.operation, static_cast<const VariableNumber*>(left)->value,
                              static_cast<const VariableNumber*>(right)->value);
            if (takeTestingJump(context, answer)) {
                return;
            }
            pushBoolean(context, answer);
            return;
        }
    }
    compareLocals(context, fused);
}

namespace {

[[gnu::noinline]] void elementOfLocals(InstructionContext* context, const VariableOperator33& fused) {
    Variable* const object = placeValue(context, fused.left, fused.leftIsArgument);
    Variable* const key = placeValue(context, fused.right, fused.rightIsArgument);
    if (Variable* element = plainElement(object, key)) {
        context->pushUnboxing(element);
        return;
    }
    context->push(object);
    context->pushUnboxing(key);
    instructionElement(context, nullptr);
}

} // namespace

// An array's element at a number key is read in place, with no count taken on the array or the
// key; anything else takes the way of the three instructions.
void instructionLocalElement(InstructionContext* context, Variable* operand) {
    const auto& fused = *static_cast<VariableOperator33*>(operand);
    if (const ExecutiveContextFunction* frame = context->contextFunction) {
        Variable* object = firstPagePlace(*frame, fused.left, fused.leftIsArgument);
        Variable* key = firstPagePlace(*frame, fused.right, fused.rightIsArgument);
        if (object != nullptr && key != nullptr) {
            if (Variable* element = plainElement(object, key)) {
                context->pushUnboxing(element);
                return;
            }
        }
    }
    elementOfLocals(context, fused);
}

// A local and a number constant: a number in the local meets the constant without the stack;
// anything else takes the way of the three instructions, whose operator runs no script code.
void instructionLocalOpConstant(InstructionContext* context, Variable* operand) {
    const auto& fused = *static_cast<VariableOperator32*>(operand);
    Variable* local = localValue(context, fused.index);
    if (local != nullptr && isNumber(local)) {
        takeNumberStep(context, fused.operation, static_cast<VariableNumber*>(local)->value, fused.value);
        return;
    }
    context->push(local != nullptr ? local : variableSlot(context, fused.index).get());
    stepWithConstantPushed(context, fused);
}

void instructionPushConstant(InstructionContext* context, Variable* operand) {
    if (operand == nullptr || !isNumber(operand) ||
        !takeConstantStep(context, static_cast<VariableNumber*>(operand)->value)) {
        context->push(operand);
    }
}

// A plain object's own property takes the object's place on the stack directly; an array's length
// is found without the virtual look-up.
void instructionMember(InstructionContext* context, Variable* operand) {
    if (const TPointerX<Variable>* own = plainOwnSlot(context->top(), memberName(operand))) {
        context->valueStack.back().setValue(own->get());
        return;
    }
    const TPointer<Variable> object = context->pop();
    Variable* length = arrayLength(object.get(), symbolOf(operand), context->symbolLength);
    context->push(length != nullptr ? length : object->operatorReference(symbolOf(operand)));
}

void instructionAssign(InstructionContext* context, Variable*) {
    const TPointer<Variable> value = context->pop();
    const TPointer<Variable> target = context->pop();
    context->push(value);
    asReference(context, target.get(), errorNotAssignable)->store(value.get());
}

void instructionAssignAdd(InstructionContext* context, Variable*) {
    compoundAssign<plus>(context);
}
void instructionAssignSubtract(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<subtract>>(context);
}
void instructionAssignAddPop(InstructionContext* context, Variable*) {
    compoundAssign<plus, false>(context);
}
void instructionAssignSubtractPop(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<subtract>, false>(context);
}
void instructionAssignModulo(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<integerRemainder>>(context);
}
void instructionAssignDivide(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<divide>>(context);
}
void instructionAssignMultiply(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<multiply>>(context);
}
void instructionAssignBitOr(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<integerOr>>(context);
}
void instructionAssignBitAnd(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<integerAnd>>(context);
}
void instructionAssignShiftLeft(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<integerShiftLeft>>(context);
}
void instructionAssignShiftRight(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<integerShiftRight>>(context);
}
void instructionAssignShiftRightUnsigned(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<integerShiftRightUnsigned>>(context);
}
void instructionAssignBitXor(InstructionContext* context, Variable*) {
    compoundAssign<numberOperation<integerXor>>(context);
}

void instructionEqual(InstructionContext* context, Variable*) {
    compareNumbers<numbersEqual, equal>(context);
}
void instructionNotEqual(InstructionContext* context, Variable*) {
    compareNumbers<numbersNotEqual, notEqual>(context);
}
void instructionStrictEqual(InstructionContext* context, Variable*) {
    compareNumbers<numbersEqual, strictEqual>(context);
}
void instructionStrictNotEqual(InstructionContext* context, Variable*) {
    compareNumbers<numbersNotEqual, strictNotEqual>(context);
}
void instructionLess(InstructionContext* context, Variable*) {
    compareNumbers<numbersLess, less>(context);
}
void instructionLessOrEqual(InstructionContext* context, Variable*) {
    compareNumbers<numbersLessOrEqual, lessOrEqual>(context);
}
void instructionGreater(InstructionContext* context, Variable*) {
    compareNumbers<numbersGreater, greater>(context);
}
void instructionGreaterOrEqual(InstructionContext* context, Variable*) {
    compareNumbers<numbersGreaterOrEqual, greaterOrEqual>(context);
}
void instructionLogicalOr(InstructionContext* context, Variable*) {
    compare<logicalOr>(context);
}
void instructionLogicalAnd(InstructionContext* context, Variable*) {
    compare<logicalAnd>(context);
}
void instructionIn(InstructionContext* context, Variable*) {
    compare<in>(context);
}

void instructionAdd(InstructionContext* context, Variable*) {
    if (numbersOnTop<add>(context)) {
        return;
    }
    const TPointer<Variable> right = context->pop();
    const TPointer<Variable> left = context->pop();
    context->push(left->operatorPlus(right.get()));
}
void instructionSubtract(InstructionContext* context, Variable*) {
    numberBinary<subtract>(context);
}
void instructionMultiply(InstructionContext* context, Variable*) {
    numberBinary<multiply>(context);
}
void instructionDivide(InstructionContext* context, Variable*) {
    numberBinary<divide>(context);
}
void instructionModulo(InstructionContext* context, Variable*) {
    numberBinary<floatRemainder>(context);
}
void instructionBitOr(InstructionContext* context, Variable*) {
    numberBinary<integerOr>(context);
}
void instructionBitAnd(InstructionContext* context, Variable*) {
    numberBinary<integerAnd>(context);
}
void instructionBitXor(InstructionContext* context, Variable*) {
    numberBinary<integerXor>(context);
}
void instructionShiftLeft(InstructionContext* context, Variable*) {
    numberBinary<integerShiftLeft>(context);
}
void instructionShiftRight(InstructionContext* context, Variable*) {
    numberBinary<integerShiftRight>(context);
}
void instructionShiftRightUnsigned(InstructionContext* context, Variable*) {
    numberBinary<integerShiftRightUnsigned>(context);
}

void instructionToNumber(InstructionContext* context, Variable*) {
    double x = 0;
    if (context->topValue().readNumber(x)) {
        context->topValue().setNumber(x);
        return;
    }
    context->pushNumber(canonicalNumber(context->pop()->toNumber()));
}

void instructionNot(InstructionContext* context, Variable*) {
    pushBoolean(context, !context->pop()->toBoolean());
}

void instructionBitNot(InstructionContext* context, Variable*) {
    context->push(newNumber(integerNot(context->pop()->toNumber())));
}

} // namespace Nuvra::Script
