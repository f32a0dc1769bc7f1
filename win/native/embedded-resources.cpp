/*
 * Collects pointers to the registered resources in one table and finds them by a linear,
 * case-blind scan.
 */
#include "win/native/embedded-resources.hpp"

#include <algorithm>
#include <vector>

#include "win/native/ascii-case.hpp"

namespace Zelo::Win {
namespace {

std::vector<const EmbeddedResource*>& table() {
    // Built on first use, so registration during static initialisation works in whatever order the
    // source files are initialised.
    static std::vector<const EmbeddedResource*> resources;
    return resources;
}

} // namespace

void registerEmbeddedResources(const EmbeddedResource* resources, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Only the address is kept: the caller's array must outlive every look-up.
        table().push_back(resources + i);
    }
}

const EmbeddedResource* findEmbeddedResource(std::string_view name) {
    auto& resources = table();
    // Of two equal names, the one registered first wins.
    auto found = std::ranges::find_if(resources, [&](auto* r) { return equalIgnoringCase(r->name, name); });
    return found == resources.end() ? nullptr : *found;
}

} // namespace Zelo::Win
