/*
 * Lets nested clone steps on one thread share a map from source to copy, so a value met again can
 * be found. The outermost scope creates and deletes the map.
 */
#include "script/runtime/value/clone-scope.hpp"

namespace Nuvra::Script {

namespace {

thread_local std::unordered_map<const Variable*, Variable*>* copies = nullptr;

} // namespace

thread_local std::size_t CloneScope::depth = 0;

CloneScope::CloneScope() : outermost(copies == nullptr) {
    // Checked before allocating or counting, because a constructor that throws gets no destructor
    // call to undo either.
    if (depth >= maximumValueDepth) {
        raiseNestingTooDeep();
    }
    if (outermost) {
        copies = new std::unordered_map<const Variable*, Variable*>();
    }
    ++depth;
}

CloneScope::~CloneScope() {
    --depth;
    if (outermost) {
        delete copies;
        copies = nullptr;
    }
}

Variable* CloneScope::find(const Variable* source) const {
    const auto found = copies->find(source);
    return found == copies->end() ? nullptr : found->second;
}

void CloneScope::remember(const Variable* source, Variable* copy) {
    // emplace keeps the first copy if the source is already known.
    copies->emplace(source, copy);
}

} // namespace Nuvra::Script
