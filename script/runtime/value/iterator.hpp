#pragma once

#include "script/runtime/value/managed.hpp"
#include "script/runtime/value/value-pool.hpp"

namespace Nuvra::Script {

class Variable;

// Base of the iterators behind for-in and for-of: each step points `out` at the next key or
// value, or at the shared undefined with false at the end.
class Iterator : public virtual Object {
public:
    Iterator() = default;
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;

    virtual bool next(TPointerX<Variable>& out) = 0;

protected:
    static bool finish(TPointerX<Variable>& out);

    // A pooled iterator of class Self over `source`, which it keeps alive.
    template <typename Self, typename Source> static Self* newOver(Source* source) {
        Self* iterator = newPooled<Self>();
        iterator->source = source;
        return iterator;
    }
};

} // namespace Nuvra::Script
