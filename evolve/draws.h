// The generation cycle's random draws, worked out many at a time, and their
// remainders without a division.
#pragma once
#include <cstdint>

#include "common/rand.h"

// The generator's state k steps on is a^k s + c_k. Working out four states
// at a time from the same start, each by its own multiplication, keeps a run
// of draws from waiting on the multiplier's latency at every draw.
struct DrawJump {
  uint32_t multiplier = 1;
  uint32_t increment = 0;
};

constexpr DrawJump jump(int steps) {
  DrawJump total;
  for (int k = 0; k < steps; ++k) {
    total.multiplier *= common::rand_multiplier;
    total.increment = total.increment * common::rand_multiplier + common::rand_increment;
  }
  return total;
}

constexpr uint32_t state_after(DrawJump j, uint32_t state) {
  return j.multiplier * state + j.increment;
}

// Hands use the numbers common::rand would give, in the same order, for as
// long as it returns true (at least once), and leaves the generator where the
// last number handed out left it.
template <typename Use>
void draw_while(Use use) {
  constexpr DrawJump one = jump(1), two = jump(2), three = jump(3), four = jump(4);
  uint32_t start = common::rand_state();
  auto hand_out = [&use](uint32_t state) {
    if (use(common::rand_value(state))) return true;
    common::set_rand_state(state);
    return false;
  };
  for (;;) {
    const uint32_t last = state_after(four, start);
    if (!hand_out(state_after(one, start)) || !hand_out(state_after(two, start)) ||
        !hand_out(state_after(three, start)) || !hand_out(last))
      return;
    start = last;
  }
}

// A divisor from 1 to 65535 with m = ceil(2^32 / d): for every draw n (and
// every 16-bit n) the top half of d times the low 32 bits of m n is n mod d,
// and m n (mod 2^32) is below m exactly when d divides n.
struct Divisor {
  uint32_t d = 1;
  uint32_t m = 0;  // 2^32 for d = 1, which wraps to 0
};

constexpr Divisor divisor(uint32_t d) { return {d, UINT32_MAX / d + 1}; }

constexpr uint32_t remainder(uint32_t n, Divisor x) {
  return static_cast<uint32_t>((uint64_t{x.m * n} * x.d) >> 32);
}

constexpr bool divides(Divisor x, uint32_t n) { return x.m * n <= x.m - 1; }
