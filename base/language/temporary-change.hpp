#pragma once

#include <utility>

namespace Zelo::Kor::Language {

// Gives a variable a value for as long as the change lives and puts the old value back when it
// ends, on every way out of the scope, a throw included.
template <typename T> class TemporaryChange {
public:
    TemporaryChange(T& variable, T value)
        : variable(variable), saved(std::exchange(variable, std::move(value))) {}
    ~TemporaryChange() { variable = std::move(saved); }
    TemporaryChange(const TemporaryChange&) = delete;
    TemporaryChange& operator=(const TemporaryChange&) = delete;

    const T& oldValue() const { return saved; }

private:
    T& variable;
    T saved;
};

} // namespace Zelo::Kor::Language
