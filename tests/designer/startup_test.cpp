// Start-up and the editing view: palette, panel, clip, outline and marker.
#include <gtest/gtest.h>

#include <limits>

#include "designer/design.h"
#include "designer/designer.h"
#include "screen/backend.h"
#include "screen/headless.h"
#include "tests/designer/run_designer.h"

namespace {

// Pins down the calls that start-up and the first drawing of the editing view make, by comparing
// recorded traces line by line. A test runs the program on an empty key script, sometimes with a
// callback that alters the global design for that run, then compares the whole trace, its end or
// the part after the clip region call. The last test replaces the backend to make the mode switch
// fail. This list leaves out the mode switch itself, whose result the first test checks
// separately.
const Trace startup_after_mode_switch = {
    "remap_all_palette 0 42 10752 10794 2752512 2752554 5418 2763306 1381653 4134165 1392405 "
    "4144917 1381695 4134207 1392447 4144959",
    "set_text_wrap 0",
    "clear_screen 0",
    "set_text_window 1 65 30 80",
    "clear_screen 2",
    "out_text \"ACTION    KEY\\n  Draw     D\\n  Paint    P\\n  Both     B\\n Next Part Tab\\n"
    " NextPoint ~\\n Insert    Ins\\n Delete    Del\\n  Grow     *\\n  Shrink   /\\n"
    "  Spin     + -\\n  Skew     ; '\\n  Squish   [\\n  Stretch  ]\\n Quit      ESC\\n\\n\\n"
    "     ARBORIA\"",
    "set_text_position 2 1",
    "out_text \">\"",
    "set_clip_region 0 0 511 479",
    // the trunk
    "set_color 6",
    "move_to 326 230",
    "line_to 340 470",
    "line_to 314 470",
    "line_to 308 230",
    "line_to 326 230",
    // the three parts, each in its deepest level's colour
    "set_color 2",
    "move_to 317 126",
    "line_to 327 261",
    "line_to 310 261",
    "line_to 305 126",
    "line_to 317 126",
    "set_color 2",
    "move_to 212 240",
    "line_to 346 368",
    "line_to 335 379",
    "line_to 205 247",
    "line_to 212 240",
    "set_color 2",
    "move_to 413 224",
    "line_to 336 405",
    "line_to 322 399",
    "line_to 403 220",
    "line_to 413 224",
    // the whole-design marker
    "set_color 15",
    "move_to 320 286",
    "line_to 320 350",
    "move_to 288 350",
    "line_to 352 350",
};

TEST(DesignerStartUp, SetsUpTheScreenAndDrawsTheTreeOutline) {
  const ProgramRun run = run_designer("");
  EXPECT_EQ(run.status, 0);
  ASSERT_FALSE(run.trace.empty());
  // Only the start of the line is fixed, since the number after it may vary; a final 0 is what a
  // failed switch records.
  EXPECT_EQ(run.trace[0].rfind("set_video_mode 18 ", 0), 0u);
  EXPECT_NE(run.trace[0], "set_video_mode 18 0");
  EXPECT_EQ(slice(run.trace, 1, run.trace.size()), startup_after_mode_switch);
  EXPECT_EQ(design.aspect, 1.0f);
  EXPECT_EQ(run.output, "");
}

// The last n lines; n must not exceed the trace's size, or the unsigned subtraction wraps.
Trace tail(const Trace& trace, size_t n) { return slice(trace, trace.size() - n, trace.size()); }

TEST(DesignerStartUp, NoPartsShowsPolygonAndDesignMarker) {
  const ProgramRun run = run_designer("", [] { design.part_count = 0; });
  const size_t clip = find_line(run.trace, "set_clip_region 0 0 511 479");
  const Trace expected = {"set_color 6",     "move_to 326 230", "line_to 340 470",
                          "line_to 314 470", "line_to 308 230", "line_to 326 230",
                          "set_color 15",    "move_to 320 286", "line_to 320 350",
                          "move_to 288 350", "line_to 352 350"};
  // Slicing to the very end also proves that nothing is drawn after the marker.
  EXPECT_EQ(slice(run.trace, clip + 1, run.trace.size()), expected);
}

TEST(DesignerStartUp, SelectedPartShowsOutlineAndMarker) {
  const ProgramRun run = run_designer("", [] { design.current_part = 1; });
  const Trace expected = {"set_color 2",     "move_to 317 126", "line_to 327 261",
                          "line_to 310 261", "line_to 305 126", "line_to 317 126",
                          "set_color 15",    "move_to 313 158", "line_to 314 194",
                          "move_to 293 194", "line_to 334 193"};
  EXPECT_EQ(tail(run.trace, expected.size()), expected);
  // One move for each of the two outlines and two for the marker's strokes; drawing parts 2 and 3
  // as well would make six.
  EXPECT_EQ(count_prefix(run.trace, "move_to"), 4u);  // trunk, part 1, marker
}

// The cross around the selected vertex; sx +- h saturates instead of wrapping.
TEST(DesignerStartUp, PointModeCrossIsCentredOnTheVertex) {
  struct Case {
    float base_move_x;
    Trace marker;
  };
  // The vertex lies 6 right of the base move and the arms are 32 long. From 32760 the centre is
  // 32766, and the right end, 32798, stops at 32767. From -32790 the centre itself stops at
  // -32768, and the right end is counted from there: -32736, not -32752.
  const Case cases[] = {
      {320, {"move_to 326 198", "line_to 326 262", "move_to 294 230", "line_to 358 230"}},
      {32760, {"move_to 32766 198", "line_to 32766 262", "move_to 32734 230", "line_to 32767 230"}},
      {-32790,
       {"move_to -32768 198", "line_to -32768 262", "move_to -32768 230", "line_to -32736 230"}},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_designer("", [&] {
      design.point_mode = 1;
      design.parts[0].move_x = c.base_move_x;
    });
    EXPECT_EQ(tail(run.trace, 4), c.marker) << c.base_move_x;
  }
}

// Coordinates beyond 16 bits saturate and NaN becomes 0.
TEST(DesignerStartUp, OutOfRangeScreenCoordinatesSaturate) {
  struct Case {
    float base_move_x;
    std::string trunk_start;
  };
  // Only x goes out of range, so y stays 230 in each case.
  const Case cases[] = {
      {1e9f, "move_to 32767 230"},
      {-1e9f, "move_to -32768 230"},
      {std::numeric_limits<float>::quiet_NaN(), "move_to 0 230"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_designer("", [&] { design.parts[0].move_x = c.base_move_x; });
    const size_t clip = find_line(run.trace, "set_clip_region 0 0 511 479");
    ASSERT_LT(clip + 2, run.trace.size());
    // The trunk's first move comes two lines after the clip call, with its set_color in between.
    EXPECT_EQ(run.trace[clip + 2], c.trunk_start);
  }
}

// A screen that cannot be opened, as without a VGA display.
class NoScreenBackend final : public Backend {
 public:
  bool open_screen() override { return false; }
  void close_screen() override {}
  // Throws instead of returning, so a run that got as far as waiting for a key could not carry on.
  void wait_for_key() override { throw ScriptFinished{}; }
  void before_key_check() override {}
};

TEST(DesignerStartUp, FailedModeSwitchEndsWithStatus1) {
  reset_designer();
  start_headless({});
  NoScreenBackend no_screen;
  // Must follow start_headless, which installs the headless backend and would displace this one.
  set_backend(&no_screen);
  int status = -1;
  const CallEffect effect = run_traced([&status] { status = designer_main(); });
  // Also needed because no_screen is a local, and the backend pointer must not outlive it.
  start_headless({});  // the headless backend again for the other tests
  EXPECT_EQ(status, 1);
  EXPECT_EQ(effect.output, "Can't set video mode.  VGA required.");
  // The failed switch is the entire trace: no palette, text or drawing call may follow it.
  EXPECT_EQ(effect.trace, "set_video_mode 18 0\n");
}

}  // namespace
