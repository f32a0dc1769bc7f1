#pragma once

// Script runs for the network extensions: an executive with every built-in extension
// registered and one of them required, and script texts that name a loopback peer.

#include "script/extensions/built-in-extensions.hpp"
#include "tests/script/extensions/loopback-peer.hpp"
#include "tests/script/library/library-fixture.hpp"

namespace NetworkTest {

inline std::string outcome(const std::string& source) {
    return LibraryTest::run(source).text();
}

template <typename Body> void withExtension(const std::string& name, Body&& body) {
    LibraryTest::inExecutive([&] {
        Nuvra::Script::Extension::registerBuiltInExtensions(&Nuvra::Script::getExecutive());
        ASSERT_EQ(outcome("Script.requireExtension('" + name + "'); return 1;"), "1");
        body();
    });
}

// The script's text with every HOST standing for the peer's address, 127.0.0.1:port.
inline std::string withHost(std::string source, const LoopbackPeer& peer) {
    const std::string mark = "HOST";
    for (std::size_t at = source.find(mark); at != std::string::npos; at = source.find(mark)) {
        source.replace(at, mark.size(), peer.address());
    }
    return source;
}

} // namespace NetworkTest
