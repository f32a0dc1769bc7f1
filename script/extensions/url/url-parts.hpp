#pragma once

#include "script/runtime/value/managed.hpp"

#include <optional>

// The byte-wise reading of URL texts and their percent escapes; no character set is involved.
namespace Nuvra::Script::Extension::URL {

// Percent escapes decoded; malformed ones are dropped, never reported. "+" stays "+".
String decodeComponent(const String& text);
// Every byte but the ASCII letters and . ! ~ * ' ( ) as "%XX", upper-case.
String encodeComponent(const String& text);

// The parts of a URL text; each is absent when the text has no "://" or lacks that part.
std::optional<String> schemeName(const String& url);
std::optional<String> hostNameAndPort(const String& url);
std::optional<String> usernameAndPassword(const String& url);
std::optional<String> pathAndFileName(const String& url);
std::optional<String> pathAndFileNameWithQuery(const String& url);
std::optional<String> query(const String& url);

} // namespace Nuvra::Script::Extension::URL
