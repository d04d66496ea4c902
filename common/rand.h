// The one pseudo-random generator shared by all three programs.
#pragma once
#include <cstdint>

namespace common {

// Next number from 0 to 32767: state = state * 214013 + 2531011 (mod 2^32),
// result = bits 16 to 30 of the new state. The state starts at 1.
int16_t rand();

// Sets the state to the 16-bit seed, upper half zero.
void srand(uint16_t seed);

}  // namespace common
