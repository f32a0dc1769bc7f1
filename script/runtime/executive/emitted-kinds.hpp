#pragma once

#include <cstdint>

namespace Nuvra::Script::EmittedKind {

// The instruction kinds that the executive emits itself, around compiled code.
constexpr std::uint32_t nop = 1;
constexpr std::uint32_t label = 2;
constexpr std::uint32_t pushUndefined = 3;
constexpr std::uint32_t pushGlobal = 4;
constexpr std::uint32_t member = 46;
constexpr std::uint32_t jump = 50;
constexpr std::uint32_t function = 59;
constexpr std::uint32_t returnValue = 60;
constexpr std::uint32_t assignPop = 72;
constexpr std::uint32_t globalReference = 77;
constexpr std::uint32_t memberReference = 78;
constexpr std::uint32_t stop = 122;
constexpr std::uint32_t jumpRemove = 124;

} // namespace Nuvra::Script::EmittedKind
