#pragma once

namespace Zelo::Kor::Application {

// What the entry point calls: the program's whole run, returning the process's exit code.
class IMain {
public:
    virtual int main(int argc, char** argv) = 0;

protected:
    ~IMain() = default;
};

} // namespace Zelo::Kor::Application
