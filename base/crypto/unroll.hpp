#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Zelo::Kor::Crypto {

// Calls step(std::integral_constant<std::size_t, i>) for i = 0 ... count - 1, unrolled, so
// that the round number, and every table index and rotation derived from it, is a constant
// and the working variables can live in registers. The step should be always_inline too:
// the compiler's size limits would otherwise keep the rounds as calls.
template <class TStep, std::size_t... indices>
[[gnu::always_inline]] inline void unrollSequence(TStep& step, std::index_sequence<indices...>) {
    (step(std::integral_constant<std::size_t, indices>{}), ...);
}

template <std::size_t count, class TStep> [[gnu::always_inline]] inline void unroll(TStep&& step) {
    unrollSequence(step, std::make_index_sequence<count>{});
}

} // namespace Zelo::Kor::Crypto
