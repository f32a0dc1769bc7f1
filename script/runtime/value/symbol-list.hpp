#pragma once

#include "script/runtime/value/managed.hpp"

#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>

namespace Nuvra::Script {

using Symbol = std::uint32_t;

// The thread's table of interned names. Ids start at 1 and are never handed out twice in a
// thread, not even after a reset, so an old id can never name a different text.
class SymbolList : public Object {
public:
    Symbol getSymbol(const String& name);
    // Raises "getSymbolMirror" for an id the table does not hold.
    String getSymbolMirror(Symbol symbol) const;
    bool findSymbolMirror(Symbol symbol, String& name) const;
    // The name as a fresh text that shares no counted buffer with the table: what a thread
    // that reads another thread's table must use.
    bool copySymbolMirror(Symbol symbol, String& name) const;
    // Forgets every name; the last id is kept.
    void clear();
    Symbol getLastSymbol() const { return lastSymbol; }

private:
    // Names are looked up on every member access by a computed key: hashing beats the
    // unit-by-unit comparisons of an ordered tree.
    struct TextHash {
        std::size_t operator()(const String& text) const noexcept {
            return std::hash<std::string_view>()(std::string_view(text.data(), text.length()));
        }
    };

    Symbol lastSymbol = 0;
    std::unordered_map<String, Symbol, TextHash> symbols;
    std::map<Symbol, String> mirror;
};

SymbolList& getSymbolList();
Symbol getSymbol(const String& name);
String getSymbolMirror(Symbol symbol);

} // namespace Nuvra::Script
