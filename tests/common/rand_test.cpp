// The shared random generator: its sequence and its seeding.
#include "common/rand.h"

#include <gtest/gtest.h>

TEST(Rand, StartsFromStateOne) {
  common::srand(1);
  const int16_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int16_t value : expected) EXPECT_EQ(common::rand(), value);
}

TEST(Rand, SeedKeepsOnlySixteenBits) {
  common::srand(static_cast<uint16_t>(0x12345u));  // the caller's cast keeps 0x2345
  const int16_t first = common::rand();
  common::srand(0x2345);
  EXPECT_EQ(common::rand(), first);
  // state = 0x2345 * 214013 + 2531011, bits 16 to 30
  EXPECT_EQ(first, static_cast<int16_t>(((0x2345u * 214013u + 2531011u) >> 16) & 0x7fff));
}

TEST(Rand, StaysInRange) {
  common::srand(0xffff);
  for (int i = 0; i < 100000; ++i) {
    const int16_t value = common::rand();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 32767);
  }
}
