// Paint: the weighted choice of parts, the painted points and the keys that
// stop it.
#include "designer/paint.h"

#include <gtest/gtest.h>

#include "common/rand.h"
#include "designer/design.h"
#include "tests/designer/run_designer.h"
#include "tests/support/golden.h"

namespace {

const std::string whole_screen_clip = "set_clip_region 0 0 639 479";

void compute_matrices() {
  for (int slot = 0; slot <= design.part_count; ++slot) update_part_matrix(slot);
}

TEST(DesignerPaintSelection, DefaultTreeWeights) {
  reset_designer();
  compute_matrices();
  const PaintSelection s = prepare_paint_selection(design);
  EXPECT_NEAR(s.weights[1], 0.364, 1e-4);
  EXPECT_NEAR(s.weights[2], 0.4389, 1e-4);
  EXPECT_NEAR(s.weights[3], 0.4756, 1e-4);
  EXPECT_EQ(s.scale, 25629.254f);
  EXPECT_EQ(s.part_threshold[1], 9329);
  EXPECT_EQ(s.part_threshold[2], 20577);
  EXPECT_EQ(s.part_threshold[3], 32766);
}

// Weights that scale to nothing still get one random value each: a zero
// total is replaced by 0.01, and a total so small that the scale overflows
// makes every scaled weight non-finite, which counts as 0.
TEST(DesignerPaintSelection, EveryPartGetsAtLeastOneValue) {
  struct Case {
    const char* name;
    PartMatrix matrix;
  };
  const Case cases[] = {
      {"zero total", {0.5f, 0.0f, 0.0f, 0.0f}},
      {"overflowing scale", {1e-20f, 0.0f, 0.0f, 1e-19f}},
  };
  for (const Case& c : cases) {
    reset_designer();
    for (int i = 1; i <= design.part_count; ++i) design.matrices[i] = c.matrix;
    const PaintSelection s = prepare_paint_selection(design);
    EXPECT_EQ(s.part_threshold[1], 1) << c.name;
    EXPECT_EQ(s.part_threshold[2], 2) << c.name;
    EXPECT_EQ(s.part_threshold[3], 3) << c.name;
  }
}

// The painted section: from after the whole-screen clip and its colour.
Trace painting(const Trace& trace, size_t end) {
  return slice(trace, find_line(trace, whole_screen_clip) + 2, end);
}

// The warm-up takes parts 3, 3, 2, 2, 3, 2, 1, 1 from the fixed random
// sequence; the recorded run holds every pixel and colour of the picture.
TEST(DesignerPaint, SamePictureOfTheTreeEveryRun) {
  const ProgramRun first = run_designer("P");
  const Trace lines = painting(first.trace, first.trace.size());
  EXPECT_EQ(count_prefix(lines, "set_pixel"), 9999u);
  EXPECT_EQ(count_prefix(lines, "set_color"), 9999u);
  const Trace start = {"set_color 2", "set_pixel 436 90", "set_color 6", "set_pixel 388 48"};
  EXPECT_EQ(slice(lines, 0, 4), start);
  EXPECT_EQ(golden_difference(GOLDEN_DIR "/designer_P.trace", first.text), "");
  EXPECT_EQ(run_designer("P").trace, first.trace);
  EXPECT_EQ(first.output, "\a");
}

// Part 3 still moves the point, but the points coloured through it are not
// plotted, and colour 0 is never set.
TEST(DesignerPaint, ColourZeroPlotsNothing) {
  const ProgramRun run = run_designer("P", [] {
    for (int16_t& color : design.colors[3]) color = 0;
  });
  const Trace lines = painting(run.trace, run.trace.size());
  const size_t pixels = count_prefix(lines, "set_pixel");
  EXPECT_GT(pixels, 2000u);
  EXPECT_LT(pixels, 8000u);
  EXPECT_EQ(count_prefix(lines, "set_color 0"), 0u);
  EXPECT_EQ(count_prefix(lines, "set_color"), pixels);
}

// A skewed part that expands sends the point to infinity and then to NaN;
// painting goes on to the end, and such points land on saturated pixels.
TEST(DesignerPaint, ExpandingPartRunsToTheEnd) {
  const ProgramRun run = run_designer("P", [] {
    design.part_count = 1;
    design.parts[1] = {0.998f, 0.998f, 0.5f, -0.5f, 10.0f, 10.0f};
  });
  const Trace lines = painting(run.trace, run.trace.size());
  EXPECT_EQ(count_prefix(lines, "set_pixel"), 9999u);
  EXPECT_EQ(lines.back(), "set_pixel 0 0");  // NaN counts as 0
}

TEST(DesignerPaint, AnyKeyStopsItAndIsTakenByTheWait) {
  struct Case {
    std::string script;
    size_t pixels;
  };
  const Case cases[] = {
      {"P<after 1>x", 0},  // waiting before the first point
      {"P<after 5>x", 4},
      {"P<after 5><Esc>", 4},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_designer(c.script);
    const size_t begin = find_line(run.trace, whole_screen_clip);
    size_t key = begin;  // the wait's read: Paint itself reads no key
    while (key < run.trace.size() && run.trace[key].rfind("get_key", 0) != 0) ++key;
    ASSERT_LT(key + 1, run.trace.size()) << c.script;
    EXPECT_EQ(count_prefix(run.trace, "set_pixel", begin, key), c.pixels) << c.script;
    EXPECT_EQ(run.trace[key + 1], "clear_screen 0") << c.script;
    EXPECT_EQ(count_prefix(run.trace, "set_video_mode -1"), 0u) << c.script;
  }
}

TEST(DesignerPaint, BothInterruptedByEscapePaintsNothing) {
  const ProgramRun run = run_designer("B<after 20><Esc>");
  EXPECT_EQ(count_prefix(run.trace, "set_pixel"), 0u);
  const size_t start = find_line(run.trace, whole_screen_clip);
  EXPECT_EQ(count_prefix(run.trace, "move_to", start, find_line(run.trace, "get_key 27")), 19u);
  const size_t back = find_line(run.trace, "clear_screen 0", start);
  ASSERT_LT(back, run.trace.size());
  EXPECT_EQ(run.trace[back - 1], "get_key 27");
  EXPECT_EQ(count_prefix(run.trace, "set_video_mode -1"), 0u);
}

TEST(DesignerPaint, BothDrawsThenPaintsOnTheSameScreen) {
  const ProgramRun run = run_designer("B");
  const Trace lines = painting(run.trace, run.trace.size());
  EXPECT_EQ(count_prefix(lines, "move_to"), 364u);
  EXPECT_EQ(count_prefix(lines, "set_pixel"), 9999u);
  EXPECT_EQ(count_prefix(lines, "clear_screen"), 0u);
}

TEST(DesignerPaint, NoPartsPaintsNothingDrawsNoRandom) {
  const ProgramRun run = run_designer("Px", [] { design.part_count = 0; });
  const size_t start = find_line(run.trace, whole_screen_clip);
  ASSERT_LT(start + 2, run.trace.size());
  EXPECT_EQ(run.trace[start + 1], "set_color 6");
  EXPECT_EQ(run.trace[start + 2], "get_key 120");
  EXPECT_EQ(common::rand(), 41);  // still the first number of the sequence
}

}  // namespace
