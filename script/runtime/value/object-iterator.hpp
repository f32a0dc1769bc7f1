#pragma once

#include "script/runtime/value/iterator.hpp"
#include "script/runtime/value/property-holder.hpp"

namespace Nuvra::Script {

// Walks the own properties in ascending symbol id. The walk remembers the last id, not a tree
// position, so deleting the current property (or any other) during the loop is safe: the next
// step resumes at the next larger id.
class ObjectIteratorBase : public Iterator {
public:
    TPointer<PropertyHolder> source;
    Symbol last = 0;
    bool started = false;

protected:
    // The next property, or null at the end.
    const PropertyStore::Entry* step();
};

class ObjectIteratorKey : public ObjectIteratorBase {
public:
    static ObjectIteratorKey* newIterator(PropertyHolder* holder) {
        return newOver<ObjectIteratorKey>(holder);
    }
    bool next(TPointerX<Variable>& out) override;
};

class ObjectIteratorValue : public ObjectIteratorBase {
public:
    static ObjectIteratorValue* newIterator(PropertyHolder* holder) {
        return newOver<ObjectIteratorValue>(holder);
    }
    bool next(TPointerX<Variable>& out) override;
};

} // namespace Nuvra::Script
