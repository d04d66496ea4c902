// The one pseudo-random generator shared by all three programs.
#pragma once
#include <cstdint>

namespace common {

// state = state * rand_multiplier + rand_increment (mod 2^32) before every number.
constexpr uint32_t rand_multiplier = 214013u;
constexpr uint32_t rand_increment = 2531011u;

namespace rand_detail {
inline uint32_t state = 1;  // the generator starts from 1
}

// The number a state gives: bits 16 to 30.
constexpr int16_t rand_value(uint32_t state) {
  return static_cast<int16_t>((state >> 16) & 0x7fffu);
}

// Next number from 0 to 32767. Inline: evolve draws hundreds of numbers per generation.
inline int16_t rand() {
  rand_detail::state = rand_detail::state * rand_multiplier + rand_increment;  // wraps modulo 2^32
  return rand_value(rand_detail::state);
}

// Sets the state to the 16-bit seed, upper half zero.
inline void srand(uint16_t seed) { rand_detail::state = seed; }

// The whole 32-bit state, for code that works out many numbers ahead at once
// and then leaves the generator where its last number left it.
inline uint32_t rand_state() { return rand_detail::state; }
inline void set_rand_state(uint32_t state) { rand_detail::state = state; }

}  // namespace common
