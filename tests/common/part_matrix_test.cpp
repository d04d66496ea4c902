// The part-matrix formula: each axis turned and scaled, products in double.
#include <gtest/gtest.h>

#include <cmath>

#include "common/part.h"

// Compares part_matrix with its formula written out again, exactly and without a tolerance.
TEST(PartMatrix, TurnsAndScalesEachAxis) {
  const PartMatrix m = part_matrix({0.5f, 2.0f, 0.0f, 1.5707964f, 0, 0});
  EXPECT_EQ(m.a, 0.5f);
  EXPECT_EQ(m.c, 0.0f);
  EXPECT_EQ(m.b, static_cast<float>(-2.0 * std::sin(double{1.5707964f})));
  // The float nearest pi/2 lies slightly above it, so d is about -8.7e-8, not 0.
  EXPECT_EQ(m.d, static_cast<float>(2.0 * std::cos(double{1.5707964f})));
}

TEST(PartMatrix, FormsProductsInDouble) {
  const PartTransform t{0.65f, 0.56f, 6.28f, 6.28f, -6.1f, -156.0f};
  const PartMatrix m = part_matrix(t);
  // Both factors are double, and the product is rounded to float once, at the end.
  EXPECT_EQ(m.a, static_cast<float>(double{0.65f} * std::cos(double{6.28f})));
  EXPECT_EQ(m.b, static_cast<float>(-double{0.56f} * std::sin(double{6.28f})));
}
