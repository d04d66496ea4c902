// triangle's kept oddity: its painting truncates a point before adding the
// offset, its drawing after.
#include <gtest/gtest.h>

#include <string>

#include "common/rand.h"
#include "screen/headless.h"
#include "triangle/triangle.h"

namespace {

// The first plotted point lies at (42.1875, -184.765625). Painted, y is cut
// to -184 and then moved to row 56; the drawing's rule, trunc(-184.77 + 240),
// would give row 55. Points at negative fractions land one pixel off.
TEST(TriangleQuirks, PaintingTruncatesBeforeAddingTheOffset) {
  common::srand(1);  // the generator as the program starts
  const std::string trace = run_headless(triangle_main, "ab");
  const size_t first = trace.find("set_pixel");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(trace.substr(first, trace.find('\n', first) - first), "set_pixel 362 56");
}

}  // namespace
