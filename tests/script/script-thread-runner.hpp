#pragma once

// Runs a test body in a thread of its own, so it gets a fresh executive and script memory, and
// thread exit tears them down as it would in the program. What the body throws fails the test.

#include "base/language/error.hpp"
#include "script/runtime/vm/script-memory.hpp"
#include "tests/base/datastructures/string-text.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <thread>

namespace Nuvra::Script::Testing {

template <typename Body> void inScriptThread(Body&& body) {
    std::thread thread([&] {
        try {
            initScriptMemory();
            body();
        } catch (const Zelo::Kor::Language::Error& error) {
            ADD_FAILURE() << "Error: " << textOf(error.getMessage());
        } catch (const std::exception& error) {
            ADD_FAILURE() << "exception: " << error.what();
        }
    });
    thread.join();
}

} // namespace Nuvra::Script::Testing
