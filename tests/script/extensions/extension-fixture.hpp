#pragma once

// Runs a test body in a fresh executive that has every built-in extension registered and the
// named one loaded.

#include "script/extensions/built-in-extensions.hpp"
#include "tests/script/library/library-fixture.hpp"

#include <string>

namespace ExtensionTest {

template <typename Body> void withExtension(const std::string& name, Body&& body) {
    LibraryTest::inExecutive([&] {
        Nuvra::Script::Extension::registerBuiltInExtensions(&Nuvra::Script::getExecutive());
        ASSERT_EQ(LibraryTest::evaluate("Script.requireExtension('" + name + "')"), "undefined");
        body();
    });
}

} // namespace ExtensionTest
