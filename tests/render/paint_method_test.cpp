// The paint method colours a point as the designer's Paint does: by the map
// chosen k moves before, at level k + 1, for a random k.
#include "render/paint_method.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Four parts, each a quarter of the designer's screen: the attractor is the
// whole screen, and the copy of level 2 through parts p (last) and q is
// sub-quarter q of quarter p. Only part 1 has a colour, at level 2.
IfsDesign quarters() {
  IfsDesign design;
  design.name = "quarters";
  const double moves[4][2] = {{0, 0}, {320, 0}, {0, 240}, {320, 240}};
  for (const auto& [e, f] : moves) {
    IfsMap map;
    map.coefficients = {0.5, 0, 0, 0.5, e, f};
    map.probability = map.single_probability = 0.25f;
    design.maps.push_back(map);
  }
  DesignerLook look;
  look.base = {1, 0, 0, 1, 0, 0};
  look.level_count = 5;
  look.palette[9] = {21, 21, 63};
  look.colors.assign(4, {});
  look.colors[0][2] = 9;
  design.look = look;
  return design;
}

TEST(PaintMethod, ColoursAPointThroughTheMapChosenLevelsBefore) {
  const IfsDesign design = quarters();
  const ChaosMaps chaos = chaos_maps(design);
  const PaintColors colors = paint_colors(design);
  PaintJob job{&chaos,  &colors, designer_view(*design.look, 640, 480), 640, 480, 4000000, 1, 4,
               nullptr, {}};
  PaintPicture pixels;
  ASSERT_TRUE(run_paint(job, pixels));
  int lit_by_quarter[4] = {0, 0, 0, 0};
  int misplaced = 0;
  for (uint32_t y = 0; y < 480; ++y) {
    for (uint32_t x = 0; x < 640; ++x) {
      const uint8_t color = pixels.color_value(size_t{y} * 640 + x);
      if (color == 0) continue;
      EXPECT_EQ(color, 9u);
      // Part 1 chosen one move before: the top-left sub-quarter of any quarter.
      if (x % 320 >= 160 || y % 240 >= 120) ++misplaced;
      ++lit_by_quarter[(y / 240) * 2 + x / 320];
    }
  }
  EXPECT_EQ(misplaced, 0);
  for (const int lit : lit_by_quarter) EXPECT_GT(lit, 160 * 120 / 2);
}

}  // namespace
