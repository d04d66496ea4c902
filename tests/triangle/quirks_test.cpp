// triangle's kept oddity: its painting truncates a point before adding the
// offset, its drawing after.
#include <gtest/gtest.h>

#include <string>

#include "tests/triangle/run_triangle.h"

namespace {

// The first plotted point lies at (42.1875, -184.765625). Painted, y is cut
// to -184 and then moved to row 56; the drawing's rule, trunc(-184.77 + 240),
// would give row 55. Points at negative fractions land one pixel off.
TEST(TriangleQuirks, PaintingTruncatesBeforeAddingTheOffset) {
  const std::string trace = run_triangle("ab").text;
  const size_t first = trace.find("set_pixel");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(trace.substr(first, trace.find('\n', first) - first), "set_pixel 362 56");
}

}  // namespace
