#pragma once

#include <cstddef>
#include <string_view>

// Files embedded into the executable at build time (cmake/embed-resources.cmake) and served by the res:
// scheme. Names are "folder/file" and match without regard to ASCII letter case.
namespace Zelo::Win {

struct EmbeddedResource {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// Called by the generated source of each executable at static initialisation.
void registerEmbeddedResources(const EmbeddedResource* resources, std::size_t count);
const EmbeddedResource* findEmbeddedResource(std::string_view name);

} // namespace Zelo::Win
