#pragma once

#include "base/memory/managed-object.hpp"
#include "base/memory/pointer.hpp"

namespace Zelo::Win {

class INotify : public virtual Kor::ManagedMemory::Object {
public:
    virtual ~INotify() = default;
    virtual void notify() = 0;
};

// Calls one member function of a counted object with one argument bound at construction.
template <class T, class F, class A> class TNotify : public INotify {
public:
    TNotify(T* object, F function, A argument) : object(object), function(function), argument(argument) {}

    void notify() override { (object.get()->*function)(argument); }

private:
    Kor::ManagedMemory::TPointer<T> object;
    F function;
    A argument;
};

} // namespace Zelo::Win
