#pragma once

#include <optional>
#include <string>
#include <string_view>

// Addresses of the res: scheme: "res://" + the executable's escaped full path + "/" + type + "/" + name.
// An empty type segment means the HTML type 23, which holds every embedded file.
namespace Zelo::Win {

constexpr int resourceTypeHtml = 23;

struct ResourceLocation {
    int type = 0;
    std::string name;
};

std::string executablePath();
std::string escapeUrlPath(std::string_view path);
// "res://" + escaped executable path + "//" + escaped name.
std::string resourceUrl(std::string_view name);

// Any address of the res: scheme, whatever it names.
bool isResourceUrl(std::string_view url);
// Empty when the address is not of this executable, is badly escaped, or holds a ".." segment.
std::optional<ResourceLocation> parseResourceUrl(std::string_view url, std::string_view executable);

} // namespace Zelo::Win
