#include "script/runtime/vm/run-loop.hpp"

#include "base/language/error.hpp"
#include "script/runtime/vm/script-error.hpp"

#include <memory>
#include <new>

namespace Nuvra::Script {

namespace {

// Memory held back for the error object of an allocation that failed: released first, so that
// the script's "out of memory" can be made even when the failure left nothing else free.
constexpr std::size_t reserveSize = std::size_t{1} << 20;
thread_local std::unique_ptr<char[]> reserve;

void refillReserve() noexcept {
    if (reserve == nullptr) {
        reserve.reset(new (std::nothrow) char[reserveSize]);
    }
}

} // namespace

std::int32_t runLoop(InstructionContext& context) {
    refillReserve();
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
        } catch (const std::bad_alloc&) {
            reserve.reset();
            raiseScriptError(context, "out of memory");
            context.pc = context.nextPc;
            refillReserve();
        }
    }
}

} // namespace Nuvra::Script
