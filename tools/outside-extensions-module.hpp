#pragma once

#include "script/runtime/executive/executive-extension.hpp"

// What the test host and its module of the extensions that need OpenSSL or libpng agree on:
// the module's file, beside the program, and its one export, which gives the entry of an
// extension by name (null for a name it does not hold).
namespace Nuvra::Script::Extension::Outside {

constexpr const char* outsideModuleFileName = "nuvra-host-outside.so";
constexpr const char* outsideLookupName = "nuvraOutsideExtensionEntry";
using OutsideEntryLookup = ExtensionEntry (*)(const char* name);

} // namespace Nuvra::Script::Extension::Outside
