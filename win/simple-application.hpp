#pragma once

#include <cstdint>

#include "win/application.hpp"

namespace Zelo::Win {

// An application with a class name, a title and, when asked, a single running instance.
class SimpleApplication : public Application {
public:
    const char* className = "SimpleApplication";
    const char* title = "Simple application";
    std::uint8_t singleInstance = 0;
    // With singleInstance: leave the running instance where it is instead of bringing it to the front.
    std::uint8_t noActivate = 0;

    void setWindowClass(WindowClass& windowClass) override;
    void setCreateStruct(CreateStruct& createStruct) override;
    int main(int argc, char** argv) override;
};

} // namespace Zelo::Win
