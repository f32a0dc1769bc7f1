#pragma once

#include "script/runtime/value/variable.hpp"

#include <unordered_map>

namespace Nuvra::Script {

// The map from source to copy of one clone of a value graph, open on the cloning thread while
// the outermost container clone runs: a value reached twice is copied once, so cycles end and
// shared sub-values stay shared. Copies are kept uncounted, as every fresh value is, until
// the caller takes the result.
class CloneScope {
public:
    CloneScope();
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

    Variable* find(const Variable* source) const;
    void remember(const Variable* source, Variable* copy);

private:
    bool outermost;
    // Containers being cloned on this thread, one inside the other; bounded by maximumValueDepth.
    static thread_local std::size_t depth;
};

// The one copy of `source` in the current clone: `make` builds it empty, `fill` fills it after
// it is known, so the values it reaches can lead back to it.
template <typename Copy, typename Fill>
Variable* cloneOnce(const Variable* source, Copy* (*make)(), Fill fill) {
    CloneScope scope;
    if (Variable* copy = scope.find(source)) {
        return copy;
    }
    Copy* copy = make();
    scope.remember(source, copy);
    // Held while it is filled, so a fill that throws frees the half-made copy; handed back
    // uncounted, as every fresh value is.
    TPointer<Copy> holder(copy);
    fill(copy);
    static_cast<void>(holder.detach());
    --static_cast<Object*>(copy)->referenceCount;
    return copy;
}

} // namespace Nuvra::Script
