// The cycle's draws worked out ahead, and their remainders without a division.
#include "evolve/draws.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/rand.h"

namespace {

// Draws worked out ahead are the generator's own numbers, and the generator
// ends where the last one handed out left it.
TEST(Draws, WorkedOutAheadAreTheGeneratorsOwn) {
  for (int n : {1, 3, 4, 5, 8, 101}) {
    common::srand(77);
    std::vector<int16_t> expected;
    for (int k = 0; k < n; ++k) expected.push_back(common::rand());
    const int16_t next = common::rand();
    common::srand(77);
    std::vector<int16_t> got;
    draw_while([&](int16_t draw) {
      got.push_back(draw);
      return static_cast<int>(got.size()) < n;
    });
    EXPECT_EQ(got, expected) << n;
    EXPECT_EQ(common::rand(), next) << n;
  }
}

// Against % for all divisors at the draws where the result turns over, and
// for all draws with a few divisors.
TEST(Draws, RemaindersByMultiplicationMatchDivision) {
  for (uint32_t d = 1; d <= 32768; ++d) {
    const Divisor x = divisor(d);
    for (uint32_t n : {0u, 1u, d - 1, d, d + 1, 2 * d - 1, 32767u - 32767u % d, 32767u}) {
      if (n > 32767) continue;
      ASSERT_EQ(remainder(n, x), n % d) << n << " mod " << d;
      ASSERT_EQ(divides(x, n), n % d == 0) << n << " mod " << d;
    }
  }
  for (uint32_t d : {3u, 7u, 10u, 26u, 1000u, 32767u}) {
    const Divisor x = divisor(d);
    for (uint32_t n = 0; n <= 32767; ++n) {
      ASSERT_EQ(remainder(n, x), n % d) << n << " mod " << d;
      ASSERT_EQ(divides(x, n), n % d == 0) << n << " mod " << d;
    }
  }
}

}  // namespace
