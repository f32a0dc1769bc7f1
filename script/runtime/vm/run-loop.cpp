#include "script/runtime/vm/run-loop.hpp"

#include "base/language/error.hpp"
#include "script/runtime/vm/script-error.hpp"

namespace Nuvra::Script {

std::int32_t runLoop(InstructionContext& context) {
    for (;;) {
        try {
            while (InstructionNode* const node = context.pc) {
                context.nextPc = nextInstruction(node);
                node->value.procedure(&context, node->value.operand.get());
                context.pc = context.nextPc;
            }
            return context.state;
        } catch (const Zelo::Kor::Language::Error& error) {
            raiseScriptError(context, error.getMessage());
            context.pc = context.nextPc;
        }
    }
}

} // namespace Nuvra::Script
