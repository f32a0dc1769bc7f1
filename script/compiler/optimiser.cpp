#include "script/compiler/asm.hpp"

#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/vm/instruction-kind.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

#include <array>
#include <initializer_list>

namespace Nuvra::Script {

namespace {

// The newest node and up to three before it, newest first; missing ones are null.
struct Window {
    std::array<InstructionNode*, 4> nodes{};

    explicit Window(InstructionNode* newest) {
        nodes[0] = newest;
        for (std::size_t i = 1; i < nodes.size() && nodes[i - 1] != nullptr; ++i) {
            nodes[i] = nodes[i - 1]->previous;
        }
    }

    // True when the nodes from the newest back have these kinds.
    bool is(std::initializer_list<std::uint32_t> kinds) const {
        std::size_t i = 0;
        for (const std::uint32_t kind : kinds) {
            if (nodes[i] == nullptr || nodes[i]->value.kind != kind) {
                return false;
            }
            ++i;
        }
        return true;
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

} // namespace

InstructionNode* Asm::optimize(InstructionNode* newest) {
    if (!optimizing || newest == nullptr) {
        return newest;
    }
    for (;;) {
        InstructionNode* result = fuse(newest);
        // Only an assignment whose value is dropped is tried again, as the newest instruction.
        if (result == newest || result->value.kind != Op::AssignPop || newest->value.kind != Op::Pop) {
            return result;
        }
        newest = result;
    }
}

// One rule, the first that matches in the order of the rule list; the pattern's oldest node
// becomes the fused instruction, so labels that it took over still lead to it. Nodes that a
// jump names are never removed.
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
    auto keep = [&](std::size_t oldest, std::uint32_t kind, Variable* operand) {
        retype(w[oldest], kind, operand);
        for (std::size_t i = 0; i < oldest; ++i) {
            removeLast();
        }
        return w[oldest];
    };
    auto keepOperand = [&](std::size_t oldest, std::uint32_t kind) {
        TPointer<Variable> operand = w[oldest]->value.operand;
        return keep(oldest, kind, operand.get());
    };
    auto localPair = [&](std::uint32_t kind) {
        return keep(2, kind, VariableOperator22::newVariable(indexOf(w[1]), indexOf(w[2])));
    };
    auto compareJump = [&](std::uint32_t kind) {
        InstructionNode* target = targetOf(w[0]);
        InstructionNode* fused =
            keep(3, kind, VariableOperator31::newVariable(indexOf(w[3]), numberOf(w[2]), target));
        if (target != nullptr) {
            enterLink(fused, target);
        }
        return fused;
    };

    const std::uint32_t kind = newest->value.kind;
    if (kind == Op::Subtract && removable(2)) {
        if (w.is({Op::Subtract, Op::PushNumber, Op::Argument})) {
            return keep(2, Op::ArgumentMinusConstant,
                        VariableOperator21::newVariable(indexOf(w[2]), numberOf(w[1])));
        }
        if (w.is({Op::Subtract, Op::Variable, Op::Variable})) {
            return localPair(Op::LocalMinusLocal);
        }
    }
    if (kind == Op::Add && removable(2)) {
        if (w.is({Op::Add, Op::Variable, Op::Variable})) {
            return localPair(Op::LocalPlusLocal);
        }
        if (w.is({Op::Add, Op::PushNumber, Op::PushNumber})) {
            return keep(2, Op::PushNumber, VariableNumber::newVariable(numberOf(w[2]) + numberOf(w[1])));
        }
    }
    if (kind == Op::Pop) {
        if ((w.is({Op::Pop, Op::PreIncrement, Op::ReferenceGlobal}) ||
             w.is({Op::Pop, Op::PostIncrement, Op::ReferenceGlobal})) &&
            removable(2)) {
            return keepOperand(2, Op::IncrementGlobal);
        }
        if (w.is({Op::Pop, Op::Assign}) && removable(1)) {
            return keep(1, Op::AssignPop, nullptr);
        }
        if (w.is({Op::Pop, Op::Variable}) && removable(1)) {
            return keep(1, Op::Nop, nullptr);
        }
    }
    if (kind == Op::JumpIfFalse && removable(3)) {
        if (w.is({Op::JumpIfFalse, Op::Equal, Op::PushNumber, Op::Argument})) {
            return compareJump(Op::JumpUnlessArgumentEqual);
        }
        if (w.is({Op::JumpIfFalse, Op::Less, Op::PushNumber, Op::PushGlobal})) {
            return compareJump(Op::JumpUnlessGlobalLess);
        }
        if (w.is({Op::JumpIfFalse, Op::Less, Op::PushNumber, Op::Argument})) {
            return compareJump(Op::JumpUnlessArgumentLess);
        }
    }
    if (w.is({Op::Multiply, Op::Variable, Op::Variable}) && removable(2)) {
        if (indexOf(w[1]) == indexOf(w[2])) {
            return keepOperand(2, Op::LocalSquare);
        }
        return localPair(Op::LocalTimesLocal);
    }
    if (w.is({Op::JumpIfFalse, Op::Greater}) && removable(1)) {
        TPointer<Variable> jump = w[0]->value.operand;
        InstructionNode* target = targetOf(w[0]);
        InstructionNode* fused = keep(1, Op::JumpUnlessGreater, jump.get());
        if (target != nullptr) {
            enterLink(fused, target);
        }
        return fused;
    }
    if (kind == Op::Return && w[1] != nullptr && removable(1)) {
        const std::uint32_t call = w[1]->value.kind;
        if (call >= Op::Call && call <= Op::CallGlobal) {
            static constexpr std::uint32_t tailKinds[] = {Op::TailCall,         Op::TailCallConstructor,
                                                          Op::TailCallWithThis, Op::TailApply,
                                                          Op::TailCallMember,   Op::TailCallGlobal};
            return keepOperand(Op::Nop, tailKinds[call - Op::Call]);
        }
    }
    if (w.is({Op::AssignPop, Op::LocalSquare, Op::ReferenceVariable}) && removable(2)) {
        return keep(2, Op::AssignLocalSquare, VariableOperator22::newVariable(indexOf(w[2]), indexOf(w[1])));
    }
    if (w.is({Op::Pop, Op::PreIncrement, Op::ReferenceVariable}) && removable(2)) {
        return keepOperand(2, Op::IncrementLocal);
    }
    return newest;
}

} // namespace Nuvra::Script
