#include "script/compiler/asm.hpp"

#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/vm/instruction-kind.hpp"
#include "script/runtime/vm/variable-argument-level.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

#include <array>
#include <vector>

namespace Nuvra::Script {

namespace {

// In a pattern: a local variable or an argument of the running frame.
constexpr std::uint32_t anyPlace = ~std::uint32_t{0};

bool fits(std::uint32_t wanted, std::uint32_t kind) {
    return wanted == anyPlace ? kind == Op::Variable || kind == Op::Argument : kind == wanted;
}

// The newest node and up to three before it, newest first; missing ones are null.
struct Window {
    std::array<InstructionNode*, 4> nodes{};

    explicit Window(InstructionNode* newest) {
        nodes[0] = newest;
        for (std::size_t i = 1; i < nodes.size() && nodes[i - 1] != nullptr; ++i) {
            nodes[i] = nodes[i - 1]->previous;
        }
    }

    InstructionNode* operator[](std::size_t i) const { return nodes[i]; }
};

std::uint32_t indexOf(InstructionNode* node) {
    return static_cast<VariableSymbol*>(node->value.operand.get())->value;
}

double numberOf(InstructionNode* node) {
    return node->value.operand->toNumber();
}

InstructionNode* targetOf(InstructionNode* jump) {
    return jumpTarget(jump->value.operand.get());
}

// What the fused instruction holds, made from the window before any node goes.
Variable* noOperand(const Window&) {
    return nullptr;
}
Variable* oldestOperand1(const Window& w) {
    return w[1]->value.operand.get();
}
Variable* oldestOperand2(const Window& w) {
    return w[2]->value.operand.get();
}
Variable* newestOperand(const Window& w) {
    return w[0]->value.operand.get();
}
Variable* argumentAndNumber(const Window& w) {
    return VariableOperator21::newVariable(indexOf(w[2]), numberOf(w[1]));
}
Variable* localPair(const Window& w) {
    return VariableOperator22::newVariable(indexOf(w[1]), indexOf(w[2]));
}
Variable* targetAndLocal(const Window& w) {
    return VariableOperator22::newVariable(indexOf(w[2]), indexOf(w[1]));
}
Variable* numberSum(const Window& w) {
    return VariableNumber::newVariable(numberOf(w[2]) + numberOf(w[1]));
}
Variable* localOperationNumber(const Window& w) {
    return VariableOperator32::newVariable(indexOf(w[2]), w[0]->value.kind, numberOf(w[1]));
}
Variable* operationNumber(const Window& w) {
    return VariableOperator32::newVariable(0, w[0]->value.kind, numberOf(w[1]));
}
Variable* localAndEquality(const Window& w) {
    return VariableOperator22::newVariable(indexOf(w[2]), w[0]->value.kind);
}
Variable* placesAndOperation(const Window& w) {
    return VariableOperator33::newVariable(indexOf(w[2]), w[2]->value.kind == Op::Argument, indexOf(w[1]),
                                           w[1]->value.kind == Op::Argument, w[0]->value.kind);
}
Variable* compareJump(const Window& w) {
    return VariableOperator31::newVariable(indexOf(w[3]), numberOf(w[2]), targetOf(w[0]));
}

// The stores whose answer is dropped that can go through a place without a reference object.
bool isDroppedStore(std::uint32_t kind) {
    return kind == Op::AssignPop || kind == Op::AssignAddPop || kind == Op::AssignSubtractPop;
}

// 1 for an add, 2 for a subtract, 0 for a plain store.
std::uint32_t compoundOperation(std::uint32_t store) {
    return store == Op::AssignAddPop ? 1 : store == Op::AssignSubtractPop ? 2 : 0;
}

// The operand of TouchLocal and AssignLocalPop: the index, then 1 for an argument, plus 2 times
// the compound operation (1 add, 2 subtract), plus 8 times the closure level.
Variable* localPlace(InstructionNode* reference, std::uint32_t store) {
    const std::uint32_t kind = reference->value.kind;
    const bool outer = kind == Op::ReferenceOuterVariable || kind == Op::ReferenceOuterArgument;
    const bool argument = kind == Op::ReferenceArgument || kind == Op::ReferenceOuterArgument;
    const std::uint32_t operation = compoundOperation(store);
    std::uint32_t index = 0;
    std::uint32_t level = 0;
    if (outer) {
        const auto* where = static_cast<VariableArgumentLevel*>(reference->value.operand.get());
        index = where->index;
        level = where->level;
    } else {
        index = indexOf(reference);
    }
    return VariableOperator22::newVariable(index, (argument ? 1 : 0) + operation * 2 + level * 8);
}

bool sameLocal(const Window& w) {
    return indexOf(w[1]) == indexOf(w[2]);
}

// Variable a, PushNumber c, an operator that a number step covers -> LocalOpConstant a,op,c
constexpr std::array<std::uint32_t, 4> localConstantPattern(std::uint32_t operation) {
    return {operation, Op::PushNumber, Op::Variable, 0};
}

// Variable a, PushNull, an equality -> LocalNullTest a,equality
constexpr std::array<std::uint32_t, 4> localNullPattern(std::uint32_t equality) {
    return {equality, Op::PushNull, Op::Variable, 0};
}

// Two locals or arguments, a comparison -> LocalComparison a,b,comparison; or Element ->
// LocalElement a,b,Element
constexpr std::array<std::uint32_t, 4> twoPlacesPattern(std::uint32_t operation) {
    return {operation, anyPlace, anyPlace, 0};
}

// PushNumber c, an operator that a number step covers -> ConstantStep op,c
constexpr std::array<std::uint32_t, 4> constantPattern(std::uint32_t operation) {
    return {operation, Op::PushNumber, 0, 0};
}

// An argument or global compared with a number is left for the fused jump that the test after
// it makes of the three.
bool notBeforeFusedJump(const Window& w) {
    const std::uint32_t subject = w[2] != nullptr ? w[2]->value.kind : 0;
    const std::uint32_t operation = w[0]->value.kind;
    return !((subject == Op::Argument && (operation == Op::Equal || operation == Op::Less)) ||
             (subject == Op::PushGlobal && operation == Op::Less));
}

// One peephole rule: the kinds from the newest back, the kind the oldest node becomes and what
// it then holds. A rule with a jump keeps the newest node's target.
struct Rule {
    std::array<std::uint32_t, 4> pattern; // newest first; 0 past the end
    std::uint32_t fused;
    Variable* (*operand)(const Window&);
    bool (*when)(const Window&) = nullptr;
    bool jump = false;
    // The fused instruction takes the newest node's source place, where the only error that the
    // pattern can raise is the newest node's.
    bool newestPlace = false;

    std::size_t length() const {
        std::size_t n = 0;
        while (n < pattern.size() && pattern[n] != 0) {
            ++n;
        }
        return n;
    }

    bool matches(const Window& w) const {
        for (std::size_t i = 0; i < length(); ++i) {
            if (w[i] == nullptr || !fits(pattern[i], w[i]->value.kind)) {
                return false;
            }
        }
        return when == nullptr || when(w);
    }
};

// In the order they are tried; the first that matches and whose nodes can go applies.
const Rule rules[] = {
    // Argument n, PushNumber c, Subtract -> ArgumentMinusConstant n,c
    {{Op::Subtract, Op::PushNumber, Op::Argument}, Op::ArgumentMinusConstant, argumentAndNumber},
    // Variable a, Variable b, Subtract -> LocalMinusLocal b,a
    {{Op::Subtract, Op::Variable, Op::Variable}, Op::LocalMinusLocal, localPair},
    // Variable a, Variable b, Add -> LocalPlusLocal b,a
    {{Op::Add, Op::Variable, Op::Variable}, Op::LocalPlusLocal, localPair},
    // PushNumber a, PushNumber b, Add -> PushNumber a+b
    {{Op::Add, Op::PushNumber, Op::PushNumber}, Op::PushNumber, numberSum},
    // ReferenceGlobal g, PreIncrement, Pop -> IncrementGlobal g
    {{Op::Pop, Op::PreIncrement, Op::ReferenceGlobal}, Op::IncrementGlobal, oldestOperand2},
    // ReferenceGlobal g, PostIncrement, Pop -> IncrementGlobal g
    {{Op::Pop, Op::PostIncrement, Op::ReferenceGlobal}, Op::IncrementGlobal, oldestOperand2},
    // Assign, Pop -> AssignPop
    {{Op::Pop, Op::Assign}, Op::AssignPop, noOperand},
    // Variable a, Pop -> Nop
    {{Op::Pop, Op::Variable}, Op::Nop, noOperand},
    // Argument n, PushNumber c, Equal, JumpIfFalse t -> JumpUnlessArgumentEqual n,c,t
    {{Op::JumpIfFalse, Op::Equal, Op::PushNumber, Op::Argument},
     Op::JumpUnlessArgumentEqual,
     compareJump,
     nullptr,
     true},
    // PushGlobal g, PushNumber c, Less, JumpIfFalse t -> JumpUnlessGlobalLess g,c,t
    {{Op::JumpIfFalse, Op::Less, Op::PushNumber, Op::PushGlobal},
     Op::JumpUnlessGlobalLess,
     compareJump,
     nullptr,
     true},
    // Argument n, PushNumber c, Less, JumpIfFalse t -> JumpUnlessArgumentLess n,c,t
    {{Op::JumpIfFalse, Op::Less, Op::PushNumber, Op::Argument},
     Op::JumpUnlessArgumentLess,
     compareJump,
     nullptr,
     true},
    // Variable a, Variable a, Multiply -> LocalSquare a
    {{Op::Multiply, Op::Variable, Op::Variable}, Op::LocalSquare, oldestOperand2, sameLocal},
    // Variable a, Variable b, Multiply -> LocalTimesLocal b,a
    {{Op::Multiply, Op::Variable, Op::Variable}, Op::LocalTimesLocal, localPair},
    {localConstantPattern(Op::Subtract), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::Multiply), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::Divide), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::Modulo), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::Less), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::LessOrEqual), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::Greater), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::GreaterOrEqual), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::Equal), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::NotEqual), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::StrictEqual), Op::LocalOpConstant, localOperationNumber},
    {localConstantPattern(Op::StrictNotEqual), Op::LocalOpConstant, localOperationNumber},
    {twoPlacesPattern(Op::Equal), Op::LocalComparison, placesAndOperation},
    {twoPlacesPattern(Op::NotEqual), Op::LocalComparison, placesAndOperation},
    {twoPlacesPattern(Op::StrictEqual), Op::LocalComparison, placesAndOperation},
    {twoPlacesPattern(Op::StrictNotEqual), Op::LocalComparison, placesAndOperation},
    {twoPlacesPattern(Op::Less), Op::LocalComparison, placesAndOperation},
    {twoPlacesPattern(Op::LessOrEqual), Op::LocalComparison, placesAndOperation},
    {twoPlacesPattern(Op::Greater), Op::LocalComparison, placesAndOperation},
    {twoPlacesPattern(Op::GreaterOrEqual), Op::LocalComparison, placesAndOperation},
    {twoPlacesPattern(Op::Element), Op::LocalElement, placesAndOperation, nullptr, false, true},
    {localNullPattern(Op::Equal), Op::LocalNullTest, localAndEquality},
    {localNullPattern(Op::NotEqual), Op::LocalNullTest, localAndEquality},
    {localNullPattern(Op::StrictEqual), Op::LocalNullTest, localAndEquality},
    {localNullPattern(Op::StrictNotEqual), Op::LocalNullTest, localAndEquality},
    {constantPattern(Op::Subtract), Op::ConstantStep, operationNumber},
    {constantPattern(Op::Multiply), Op::ConstantStep, operationNumber},
    {constantPattern(Op::Divide), Op::ConstantStep, operationNumber},
    {constantPattern(Op::Modulo), Op::ConstantStep, operationNumber},
    {constantPattern(Op::Less), Op::ConstantStep, operationNumber, notBeforeFusedJump},
    {constantPattern(Op::LessOrEqual), Op::ConstantStep, operationNumber},
    {constantPattern(Op::Greater), Op::ConstantStep, operationNumber},
    {constantPattern(Op::GreaterOrEqual), Op::ConstantStep, operationNumber},
    {constantPattern(Op::Equal), Op::ConstantStep, operationNumber, notBeforeFusedJump},
    {constantPattern(Op::NotEqual), Op::ConstantStep, operationNumber},
    {constantPattern(Op::StrictEqual), Op::ConstantStep, operationNumber},
    {constantPattern(Op::StrictNotEqual), Op::ConstantStep, operationNumber},
    // Greater, JumpIfFalse t -> JumpUnlessGreater t
    {{Op::JumpIfFalse, Op::Greater}, Op::JumpUnlessGreater, newestOperand, nullptr, true},
    // Call, Return -> TailCall (and so on for each kind of call)
    {{Op::Return, Op::Call}, Op::TailCall, oldestOperand1},
    {{Op::Return, Op::CallConstructor}, Op::TailCallConstructor, oldestOperand1},
    {{Op::Return, Op::CallWithThis}, Op::TailCallWithThis, oldestOperand1},
    {{Op::Return, Op::Apply}, Op::TailApply, oldestOperand1},
    {{Op::Return, Op::CallMember}, Op::TailCallMember, oldestOperand1},
    {{Op::Return, Op::CallGlobal}, Op::TailCallGlobal, oldestOperand1},
    // ReferenceVariable a, LocalSquare b, AssignPop -> AssignLocalSquare a,b
    {{Op::AssignPop, Op::LocalSquare, Op::ReferenceVariable}, Op::AssignLocalSquare, targetAndLocal},
    // ReferenceVariable a, PreIncrement, Pop -> IncrementLocal a
    {{Op::Pop, Op::PreIncrement, Op::ReferenceVariable}, Op::IncrementLocal, oldestOperand2},
    // ReferenceVariable a, PostIncrement, Pop -> IncrementLocal a
    {{Op::Pop, Op::PostIncrement, Op::ReferenceVariable}, Op::IncrementLocal, oldestOperand2},
    // AssignAdd, Pop -> AssignAddPop
    {{Op::Pop, Op::AssignAdd}, Op::AssignAddPop, noOperand},
    // AssignSubtract, Pop -> AssignSubtractPop
    {{Op::Pop, Op::AssignSubtract}, Op::AssignSubtractPop, noOperand},
};

// The rules by the kind of their newest node, in list order, so that a node is tried only
// against the rules it can end.
class RulesByKind {
public:
    RulesByKind() {
        for (const Rule& rule : rules) {
            lists[rule.pattern[0]].push_back(&rule);
        }
    }

    const std::vector<const Rule*>& endingWith(std::uint32_t kind) const {
        return kind < lists.size() ? lists[kind] : lists[0];
    }

private:
    // Kind 0 (a node made from a procedure) ends no rule.
    std::array<std::vector<const Rule*>, lastInstructionKind + 1> lists;
};

const std::vector<const Rule*>& rulesEndingWith(std::uint32_t kind) {
    static const RulesByKind table;
    return table.endingWith(kind);
}

} // namespace

InstructionNode* Asm::optimize(InstructionNode* newest) {
    if (!optimizing || newest == nullptr) {
        return newest;
    }
    for (;;) {
        InstructionNode* result = fuse(newest);
        // Only an assignment whose value is dropped is tried again, as the newest instruction.
        if (result == newest || !isDroppedStore(result->value.kind) || newest->value.kind != Op::Pop) {
            return result;
        }
        newest = result;
    }
}

// The first rule that matches and whose nodes can go; the pattern's oldest node becomes the
// fused instruction, so labels that it took over still lead to it. Nodes that a jump names are
// never removed.
InstructionNode* Asm::fuse(InstructionNode* newest) {
    const Window w(newest);
    auto removable = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (isLinkTarget(w[i])) {
                return false;
            }
        }
        return true;
    };
    for (const Rule* candidate : rulesEndingWith(newest->value.kind)) {
        const Rule& rule = *candidate;
        const std::size_t oldest = rule.length() - 1;
        if (!rule.matches(w) || !removable(oldest)) {
            continue;
        }
        const TPointer<Variable> operand = rule.operand(w);
        InstructionNode* target = rule.jump ? targetOf(w[0]) : nullptr;
        if (rule.newestPlace) {
            InstructionX& fused = w[oldest]->value;
            const InstructionX& newestNode = w[0]->value;
            fused.sourceSymbol = newestNode.sourceSymbol;
            fused.position = newestNode.position;
            fused.line = newestNode.line;
            fused.column = newestNode.column;
        }
        retype(w[oldest], rule.fused, operand.get());
        for (std::size_t i = 0; i < oldest; ++i) {
            removeLast();
        }
        if (target != nullptr) {
            enterLink(w[oldest], target);
        }
        return w[oldest];
    }
    if (newest == notedAssign && isDroppedStore(newest->value.kind)) {
        InstructionNode* const reference = notedTarget;
        noteAssignTarget(nullptr, nullptr);
        storeThroughReference(newest, reference);
    }
    return newest;
}

// Reference r, the value, AssignPop -> Touch r, the value, Assign...Pop r: no node goes. The place
// is made where the reference was, its owner (a member's or element's, with the key) waits on
// the stack in its place, or is the frame's own array, and the store finds the place again as
// the reference would: whatever the value's code does meanwhile, it cannot tell the two apart,
// and the reference object is never made. A local of the running frame, which nothing can see
// before the store, is made by the store, and its reference becomes a Nop.
void Asm::storeThroughReference(InstructionNode* store, InstructionNode* reference, bool literalMember) {
    const std::uint32_t storeKind = store->value.kind;
    if (!optimizing || !isDroppedStore(storeKind) || isLinkTarget(store)) {
        return;
    }
    const std::uint32_t kind = reference->value.kind;
    if (kind == Op::ReferenceVariable || kind == Op::ReferenceArgument ||
        kind == Op::ReferenceOuterVariable || kind == Op::ReferenceOuterArgument) {
        const TPointer<Variable> stored = localPlace(reference, storeKind);
        if (kind == Op::ReferenceVariable) {
            retype(reference, Op::Nop, nullptr);
        } else {
            const TPointer<Variable> place = localPlace(reference, Op::AssignPop);
            retype(reference, Op::TouchLocal, place.get());
        }
        retype(store, Op::AssignLocalPop, stored.get());
        return;
    }
    if (kind == Op::ReferenceElement) {
        const std::uint32_t operation = compoundOperation(storeKind);
        const TPointer<Variable> compound =
            operation != 0 ? VariableOperator22::newVariable(0, operation) : nullptr;
        retype(reference, Op::TouchElement, nullptr);
        retype(store, Op::AssignElementPop, compound.get());
        return;
    }
    if (kind == Op::ReferenceMember && storeKind == Op::AssignPop) {
        const TPointer<Variable> symbol = reference->value.operand;
        retype(store, Op::AssignMemberPop, symbol.get());
        // The object of a literal is seen by nothing but the stack until it is complete: its
        // member is made by the store, with no touch before the value.
        if (literalMember && !isLinkTarget(reference)) {
            removeInstruction(reference);
        } else {
            retype(reference, Op::TouchMember, symbol.get());
        }
    }
}

} // namespace Nuvra::Script
