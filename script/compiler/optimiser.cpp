#include "script/compiler/asm.hpp"

#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-symbol.hpp"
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
        if (result == newest || result->value.kind != 72 || newest->value.kind != 57) {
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
    if (kind == 12 && removable(2)) {
        if (w.is({12, 5, 103})) {
            return keep(2, 128, VariableOperator21::newVariable(indexOf(w[2]), numberOf(w[1])));
        }
        if (w.is({12, 109, 109})) {
            return localPair(129);
        }
    }
    if (kind == 11 && removable(2)) {
        if (w.is({11, 109, 109})) {
            return localPair(130);
        }
        if (w.is({11, 5, 5})) {
            return keep(2, 5, VariableNumber::newVariable(numberOf(w[2]) + numberOf(w[1])));
        }
    }
    if (kind == 57) {
        if ((w.is({57, 86, 77}) || w.is({57, 87, 77})) && removable(2)) {
            return keepOperand(2, 127);
        }
        if (w.is({57, 8}) && removable(1)) {
            return keep(1, 72, nullptr);
        }
        if (w.is({57, 109}) && removable(1)) {
            return keep(1, 1, nullptr);
        }
    }
    if (kind == 49 && removable(3)) {
        if (w.is({49, 9, 5, 103})) {
            return compareJump(131);
        }
        if (w.is({49, 21, 5, 4})) {
            return compareJump(132);
        }
        if (w.is({49, 21, 5, 103})) {
            return compareJump(133);
        }
    }
    if (w.is({14, 109, 109}) && removable(2)) {
        if (indexOf(w[1]) == indexOf(w[2])) {
            return keepOperand(2, 138);
        }
        return localPair(134);
    }
    if (w.is({49, 23}) && removable(1)) {
        TPointer<Variable> jump = w[0]->value.operand;
        InstructionNode* target = targetOf(w[0]);
        InstructionNode* fused = keep(1, 135, jump.get());
        if (target != nullptr) {
            enterLink(fused, target);
        }
        return fused;
    }
    if (kind == 60 && w[1] != nullptr && removable(1)) {
        const std::uint32_t call = w[1]->value.kind;
        if (call >= 92 && call <= 97) {
            static constexpr std::uint32_t tailKinds[] = {139, 140, 141, 142, 143, 144};
            return keepOperand(1, tailKinds[call - 92]);
        }
    }
    if (w.is({72, 138, 108}) && removable(2)) {
        return keep(2, 145, VariableOperator22::newVariable(indexOf(w[2]), indexOf(w[1])));
    }
    if (w.is({57, 86, 108}) && removable(2)) {
        return keepOperand(2, 146);
    }
    return newest;
}

} // namespace Nuvra::Script
