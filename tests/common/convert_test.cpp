// Real-to-pixel conversion: truncation toward zero, saturating at 16 bits.
#include "common/convert.h"

#include <gtest/gtest.h>

#include <limits>

// Runs trunc_to_int16 over values inside, at and beyond the 16-bit range; a plain cast of those
// beyond it, or of NaN, would be undefined in C++.
TEST(TruncToInt16, TruncatesTowardZeroAndSaturates) {
  struct Case {
    double value;
    int16_t expected;
  };
  // 32767.9 fits once its fraction is dropped; 40000 has to be clamped.
  const Case cases[] = {
      {-0.7, 0},
      {0.7, 0},
      {229.999, 229},
      {-229.999, -229},
      {32767.9, 32767},
      {40000.0, 32767},
      {-32768.9, -32768},
      {-1e30, -32768},
      {std::numeric_limits<double>::infinity(), 32767},
      {-std::numeric_limits<double>::infinity(), -32768},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(trunc_to_int16(c.value), c.expected) << c.value;
}
