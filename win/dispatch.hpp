#pragma once

#include <cstdint>

#include "base/memory/managed-object.hpp"
#include "win/native/hresult.hpp"

namespace Zelo::Win {

constexpr std::uint16_t VT_EMPTY = 0;

// What a page's call carries: its argument count (the values themselves are not passed on).
struct DispatchParameters {
    std::uint32_t cArgs = 0;
};

// The result of a call; hooks answer with an empty value.
struct Variant {
    std::uint16_t vt = VT_EMPTY;
};

// A page's window.external: name look-up and invocation both go to one hook.
class Dispatch : public virtual Kor::ManagedMemory::Object {
public:
    static constexpr int modeNames = 0;
    static constexpr int modeInvoke = 1;

    virtual ~Dispatch() = default;

    // Mode 0: names, nameCount and ids are those of the look-up (id, params and result 0).
    // Mode 1: id, params and result are those of the call (the name arguments 0).
    virtual HResult dispatch(int mode, std::int32_t id, DispatchParameters* params, Variant* result,
                             const char16_t* const* names, std::uint32_t nameCount, std::int32_t* ids);
    virtual void reserved();
    virtual Dispatch* getDispatch();

    // Every id starts at 0, then the hook runs in mode 0.
    HResult GetIDsOfNames(const char16_t* const* names, std::uint32_t nameCount, std::int32_t* ids);
    HResult Invoke(std::int32_t id, DispatchParameters* params, Variant* result);
};

} // namespace Zelo::Win
