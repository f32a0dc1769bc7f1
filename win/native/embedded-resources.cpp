#include "win/native/embedded-resources.hpp"

#include <algorithm>
#include <vector>

namespace Zelo::Win {
namespace {

std::vector<const EmbeddedResource*>& table() {
    static std::vector<const EmbeddedResource*> resources;
    return resources;
}

// ASCII only: the toolkit sets the process locale, which must not change what matches.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace

void registerEmbeddedResources(const EmbeddedResource* resources, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        table().push_back(resources + i);
}

const EmbeddedResource* findEmbeddedResource(std::string_view name) {
    auto& resources = table();
    auto found = std::ranges::find_if(resources, [&](auto* r) { return sameIgnoringCase(r->name, name); });
    return found == resources.end() ? nullptr : *found;
}

} // namespace Zelo::Win
