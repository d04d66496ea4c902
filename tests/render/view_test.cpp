// Where a design lands: the designer's screen scaled and centred for an
// exported design, a fit to the attractor, y up, for the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ifs/chaos_game.h"
#include "render/paint_method.h"
#include "render/render_colors.h"
#include "render/render_view.h"
#include "tests/render/render_run.h"

namespace {

IfsDesign design_of(const std::string& text) {
  std::vector<IfsDesign> designs;
  IfsError error;
  EXPECT_TRUE(read_ifs(text, designs, error)) << error.message;
  return designs.empty() ? IfsDesign{} : designs[0];
}

// The box of the pixels a paint of the design lights, in a width x height picture.
struct LitBox {
  uint32_t left = UINT32_MAX, right = 0, top = UINT32_MAX, bottom = 0;
  uint32_t top_band_pixels = 0, bottom_band_pixels = 0;  // in its first and last 10 rows
};

LitBox paint_box(const IfsDesign& design, uint32_t width, uint32_t height) {
  const ChaosMaps chaos = chaos_maps(design);
  const PaintColors colors = paint_colors(design);
  PaintJob job{&chaos, &colors, {}, width, height, 2000000, 1, 4, nullptr, {}};
  EXPECT_EQ(design_view(design, chaos, 1, width, height, job.view), "");
  PaintPicture pixels;
  EXPECT_TRUE(run_paint(job, pixels));
  LitBox box;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      if (pixels.color_value(size_t{y} * width + x) == 0) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  for (uint32_t row = 0; row < 10; ++row) {
    for (uint32_t x = 0; x < width; ++x) {
      box.top_band_pixels += pixels.color_value(size_t{box.top + row} * width + x) != 0;
      box.bottom_band_pixels += pixels.color_value(size_t{box.bottom - row} * width + x) != 0;
    }
  }
  return box;
}

TEST(RenderView, FitsAForeignDesignWithItsMarginAndCentred) {
  const IfsDesign fern = design_of(file_text(SOURCE_DIR "/data/designs/fern.ifs"));
  // The fern is tall: its height meets the margin of 5% (20 pixels of 400),
  // its width is centred.
  const LitBox box = paint_box(fern, 400, 400);
  EXPECT_GE(box.top, 19u);
  EXPECT_LE(box.top, 21u);
  EXPECT_GE(box.bottom, 378u);
  EXPECT_LE(box.bottom, 380u);
  const int left_margin = static_cast<int>(box.left);
  const int right_margin = 399 - static_cast<int>(box.right);
  EXPECT_GT(left_margin, 20);
  EXPECT_NEAR(left_margin, right_margin, 2);

  // Every point of a long run of another seed, not only those that were
  // plotted, lands inside the picture with the margin kept.
  const ChaosMaps chaos = chaos_maps(fern);
  View view;
  ASSERT_EQ(design_view(fern, chaos, 1, 400, 400, view), "");
  RandomStream random = random_stream(99, 0);
  PlanePoint p = start_point(chaos);
  double lowest = 400, highest = 0;
  for (int n = 0; n < 2000000; ++n) {
    p = chaos.maps[choose_map(chaos, static_cast<uint32_t>(random.next() >> 32))].apply(p);
    const PlanePoint at = view.apply(p);
    ASSERT_GT(at.x, 20) << n;
    ASSERT_LT(at.x, 380) << n;
    lowest = std::min(lowest, at.y);
    highest = std::max(highest, at.y);
  }
  EXPECT_NEAR(lowest, 20, 0.5);
  EXPECT_NEAR(highest, 380, 0.5);
}

TEST(RenderView, ShowsAForeignDesignWithYUp) {
  // Sierpinski's triangle on (0, 0), (1, 0), (0.5, 1): the apex is up.
  const IfsDesign triangle =
      design_of("t {\n 0.5 0 0 0.5 0 0 1\n 0.5 0 0 0.5 0.5 0 1\n 0.5 0 0 0.5 0.25 0.5 1\n}\n");
  const LitBox box = paint_box(triangle, 300, 300);
  EXPECT_LT(box.top_band_pixels * 4, box.bottom_band_pixels);
  // The triangle's wide side is the limiting one: 5% margin left and right.
  EXPECT_NEAR(static_cast<int>(box.left), 15, 1);
  EXPECT_NEAR(static_cast<int>(box.right), 284, 1);
}

// However large or small the attractor, the maps seen in the picture are those of the same
// design at a scale of 1: the view's determinant neither underflows nor overflows.
TEST(RenderView, SeesTheMapsOfAnAttractorOfAnySizeAlike) {
  const auto triangle = [](const std::string& size) {
    return design_of("t {\n 0.5 0 0 0.5 0 0 1\n 0.5 0 0 0.5 " + size + " 0 1\n 0.5 0 0 0.5 0 " +
                     size + " 1\n}\n");
  };
  const auto seen_maps = [](const IfsDesign& design) {
    const ChaosMaps chaos = chaos_maps(design);
    View view;
    EXPECT_EQ(design_view(design, chaos, 1, 640, 480, view), "");
    EXPECT_FALSE(is_flat(view));
    std::vector<AffineMap> seen(chaos.maps.size());
    for (size_t k = 0; k < seen.size(); ++k) EXPECT_TRUE(conjugate(chaos.maps[k], view, seen[k]));
    return seen;
  };
  const std::vector<AffineMap> unit = seen_maps(triangle("1"));
  for (const char* size : {"1e300", "1e-300"}) {
    const std::vector<AffineMap> scaled = seen_maps(triangle(size));
    ASSERT_EQ(scaled.size(), unit.size());
    for (size_t k = 0; k < unit.size(); ++k) {
      EXPECT_NEAR(scaled[k].a, unit[k].a, 1e-9) << size;
      EXPECT_NEAR(scaled[k].d, unit[k].d, 1e-9) << size;
      EXPECT_NEAR(scaled[k].e, unit[k].e, 1e-6) << size;
      EXPECT_NEAR(scaled[k].f, unit[k].f, 1e-6) << size;
    }
  }
}

TEST(RenderView, ScalesTheDesignersScreenAndCentresIt) {
  DesignerLook look;
  look.base = {1, 0, 0, 1, 320, 350};
  look.aspect = 1;
  const struct {
    uint32_t width, height;
    double scale, origin_x, origin_y;  // where the design's origin lands
  } cases[] = {
      {640, 480, 1, 320, 350},
      {2560, 1920, 4, 1280, 1400},
      {1000, 480, 1, 180 + 320, 350},  // wider: centred across
      {640, 960, 1, 320, 240 + 350},   // taller: centred down
      {1920, 1080, 2.25, 1920 / 2.0, 350 * 2.25},
  };
  for (const auto& c : cases) {
    const View view = designer_view(look, c.width, c.height);
    EXPECT_DOUBLE_EQ(view.a, c.scale) << c.width << "x" << c.height;
    EXPECT_DOUBLE_EQ(view.d, c.scale) << c.width << "x" << c.height;
    EXPECT_DOUBLE_EQ(view.e, c.origin_x) << c.width << "x" << c.height;
    EXPECT_DOUBLE_EQ(view.f, c.origin_y) << c.width << "x" << c.height;
  }
  look.aspect = 0.75f;  // the screen's y is scaled before the picture's
  EXPECT_DOUBLE_EQ(designer_view(look, 1280, 960).f, 350 * 0.75 * 2);
}

}  // namespace
