/*
 * Sends look-up and invocation through one virtual hook and supplies the answers for a hook that
 * is not overridden: an invocation fails with DISP_E_MEMBERNOTFOUND, while a look-up gets S_FALSE,
 * which failed() does not count as a failure.
 */
#include "win/dispatch.hpp"

namespace Zelo::Win {

HResult Dispatch::dispatch(int mode, std::int32_t, DispatchParameters*, Variant*, const char16_t* const*,
                           std::uint32_t, std::int32_t*) {
    return mode == modeInvoke ? DISP_E_MEMBERNOTFOUND : S_FALSE;
}

void Dispatch::reserved() {}

Dispatch* Dispatch::getDispatch() {
    return this;
}

HResult Dispatch::GetIDsOfNames(const char16_t* const* names, std::uint32_t nameCount, std::int32_t* ids) {
    // A null ids skips the loop, yet the hook still runs and receives that null.
    for (std::uint32_t i = 0; ids != nullptr && i < nameCount; ++i) {
        ids[i] = 0;
    }
    return dispatch(modeNames, 0, nullptr, nullptr, names, nameCount, ids);
}

HResult Dispatch::Invoke(std::int32_t id, DispatchParameters* params, Variant* result) {
    return dispatch(modeInvoke, id, params, result, nullptr, 0, nullptr);
}

} // namespace Zelo::Win
