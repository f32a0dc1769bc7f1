/*
 * Interns names both ways: one map gives a text its id, the other gives the id its text.
 * getSymbol() fills both together and clear() empties both, so they hold the same pairs.
 */
#include "script/runtime/value/symbol-list.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/thread-singleton.hpp"

namespace Nuvra::Script {

Symbol SymbolList::getSymbol(const String& name) {
    const auto found = symbols.find(name);
    if (found != symbols.end()) {
        return found->second;
    }
    // Counting up before use leaves 0 unused: the first name gets 1, the second 2.
    ++lastSymbol;
    symbols.emplace(name, lastSymbol);
    mirror.emplace(lastSymbol, name);
    return lastSymbol;
}

bool SymbolList::findSymbolMirror(Symbol symbol, String& name) const {
    const auto found = mirror.find(symbol);
    if (found == mirror.end()) {
        return false;
    }
    // Only a hit writes `name`; after a false result it keeps what the caller had in it.
    name = found->second;
    return true;
}

bool SymbolList::copySymbolMirror(Symbol symbol, String& name) const {
    const auto found = mirror.find(symbol);
    if (found == mirror.end()) {
        return false;
    }
    name = String(found->second.data(), found->second.length());
    return true;
}

String SymbolList::getSymbolMirror(Symbol symbol) const {
    String name;
    if (!findSymbolMirror(symbol, name)) {
        throw Zelo::Kor::Language::Error("getSymbolMirror");
    }
    return name;
}

void SymbolList::clear() {
    mirror.clear();
    symbols.clear();
}

SymbolList& getSymbolList() {
    return threadSingleton<SymbolList>();
}

Symbol getSymbol(const String& name) {
    return getSymbolList().getSymbol(name);
}

String getSymbolMirror(Symbol symbol) {
    return getSymbolList().getSymbolMirror(symbol);
}

} // namespace Nuvra::Script
