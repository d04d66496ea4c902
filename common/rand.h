// The one pseudo-random generator shared by all three programs.
#pragma once
#include <cstdint>

namespace common {

namespace rand_detail {
inline uint32_t state = 1;  // the generator starts from 1
}

// Next number from 0 to 32767: state = state * 214013 + 2531011 (mod 2^32),
// result = bits 16 to 30 of the new state. Inline: evolve draws hundreds of
// numbers per generation.
inline int16_t rand() {
  rand_detail::state = rand_detail::state * 214013u + 2531011u;  // wraps modulo 2^32
  return static_cast<int16_t>((rand_detail::state >> 16) & 0x7fffu);
}

// Sets the state to the 16-bit seed, upper half zero.
inline void srand(uint16_t seed) { rand_detail::state = seed; }

}  // namespace common
