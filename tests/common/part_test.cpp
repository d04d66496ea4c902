// The part-matrix formula and the saturating pixel conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/convert.h"
#include "common/part.h"

// Checks part_matrix against its formula worked out in double, and trunc_to_int16 against a table
// of values around the 16-bit limits.
TEST(PartMatrix, TurnsAndScalesEachAxis) {
  const PartMatrix m = part_matrix({0.5f, 2.0f, 0.0f, 1.5707964f, 0, 0});
  EXPECT_EQ(m.a, 0.5f);
  EXPECT_EQ(m.c, 0.0f);
  // The second axis takes the second scale and angle: -2 * sin(1.5707964) gives -2 as a float.
  EXPECT_EQ(m.b, static_cast<float>(-2.0 * std::sin(double{1.5707964f})));
  EXPECT_EQ(m.d, static_cast<float>(2.0 * std::cos(double{1.5707964f})));
}

TEST(PartMatrix, FormsProductsInDouble) {
  const PartTransform t{0.65f, 0.56f, 6.28f, 6.28f, -6.1f, -156.0f};
  const PartMatrix m = part_matrix(t);
  // Multiplying as floats could differ in the last bit, which this exact comparison would show.
  EXPECT_EQ(m.a, static_cast<float>(double{0.65f} * std::cos(double{6.28f})));
  EXPECT_EQ(m.b, static_cast<float>(-double{0.56f} * std::sin(double{6.28f})));
}

TEST(TruncToInt16, TruncatesTowardZeroAndSaturates) {
  struct Case {
    double value;
    int16_t expected;
  };
  // Infinities go to the limit on their side; NaN has no side and gives 0.
  const Case cases[] = {
      {-0.7, 0},          {0.7, 0},           {229.999, 229},     {-229.999, -229},
      {32767.9, 32767},   {40000.0, 32767},   {-32768.9, -32768}, {-1e30, -32768},
      {std::numeric_limits<double>::infinity(), 32767},
      {-std::numeric_limits<double>::infinity(), -32768},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(trunc_to_int16(c.value), c.expected) << c.value;
}
