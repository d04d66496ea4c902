// Linear congruential generator with the classic 32-bit constants.
#include "common/rand.h"

namespace common {

namespace {
uint32_t state = 1;
}

int16_t rand() {
  state = state * 214013u + 2531011u;  // unsigned: wraps modulo 2^32
  return static_cast<int16_t>((state >> 16) & 0x7fffu);
}

void srand(uint16_t seed) { state = seed; }

}  // namespace common
