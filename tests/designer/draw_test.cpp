// Draw: the recursive copies of the default tree, and ESC and other keys
// pressed while it draws.
#include <gtest/gtest.h>

#include <limits>

#include "designer/design.h"
#include "tests/designer/run_designer.h"
#include "tests/support/full_design.h"
#include "tests/support/golden.h"

namespace {

const std::string whole_screen_clip = "set_clip_region 0 0 639 479";

// The picture's lines: from after the whole-screen clip to before the wait.
Trace picture(const Trace& trace, size_t end) {
  return slice(trace, find_line(trace, whole_screen_clip) + 1, end);
}

TEST(DesignerDraw, DrawsTheDefaultTreeDepthFirst) {
  const ProgramRun run = run_designer("D");
  const Trace lines = picture(run.trace, run.trace.size());
  EXPECT_EQ(count_prefix(lines, "move_to"), 364u);
  EXPECT_EQ(count_prefix(lines, "line_to"), 364u * 4);
  // The trunk, then the chain through part 1 at levels 1 to 5.
  const Trace first_six = {
      "set_color 6",     "move_to 326 230", "line_to 340 470", "line_to 314 470", "line_to 308 230",
      "line_to 326 230", "set_color 6",     "move_to 317 126", "line_to 327 261", "line_to 310 261",
      "line_to 305 126", "line_to 317 126", "set_color 14",    "move_to 311 69",  "line_to 318 144",
      "line_to 307 144", "line_to 304 69",  "line_to 311 69",  "set_color 14",    "move_to 308 36",
      "line_to 312 78",  "line_to 305 78",  "line_to 303 36",  "line_to 308 36",  "set_color 10",
      "move_to 305 18",  "line_to 308 42",  "line_to 303 42",  "line_to 302 18",  "line_to 305 18",
      "set_color 2",     "move_to 303 8",   "line_to 305 21",  "line_to 302 21",  "line_to 301 8",
      "line_to 303 8",
  };
  EXPECT_EQ(slice(lines, 0, first_six.size()), first_six);
  EXPECT_EQ(lines.size(), 2184u);
  EXPECT_EQ(run.output, "\a");
}

// Every line of the run, the whole picture included, as recorded.
TEST(DesignerDraw, DrawsTheRecordedPictureOfTheDefaultTree) {
  EXPECT_EQ(golden_difference(GOLDEN_DIR "/designer_D.trace", run_designer("D").text), "");
}

TEST(DesignerDraw, SmallAndOutOfRangeDesigns) {
  struct Case {
    const char* name;
    void (*adjust)();
    Trace picture;
  };
  const Case cases[] = {
      {"no parts",
       [] { design.part_count = 0; },
       {"set_color 6", "move_to 326 230", "line_to 340 470", "line_to 314 470", "line_to 308 230",
        "line_to 326 230"}},
      {"one vertex, one part",
       [] {
         design.point_count = 1;
         design.part_count = 1;
         design.level_count = 1;
       },
       {"set_color 6", "move_to 326 230", "line_to 326 230", "set_color 6", "move_to 317 126",
        "line_to 317 126"}},
      {"beyond 16 bits",
       [] {
         design.part_count = 0;
         design.parts[0].move_x = 1e9f;
         design.parts[0].move_y = -1e9f;
       },
       {"set_color 6", "move_to 32767 -32768", "line_to 32767 -32768", "line_to 32767 -32768",
        "line_to 32767 -32768", "line_to 32767 -32768"}},
      {"one vertex out of range",
       [] {
         design.part_count = 0;
         design.points[1].x = 4e4f;
       },
       {"set_color 6", "move_to 326 230", "line_to 32767 470", "line_to 314 470", "line_to 308 230",
        "line_to 326 230"}},
      {"not a number",
       [] {
         design.part_count = 0;
         design.parts[0].move_x = std::numeric_limits<float>::quiet_NaN();
       },
       {"set_color 6", "move_to 0 230", "line_to 0 470", "line_to 0 470", "line_to 0 230",
        "line_to 0 230"}},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_designer("D", c.adjust);
    EXPECT_EQ(picture(run.trace, run.trace.size()), c.picture) << c.name;
  }
}

// The 50th outline's poll sees ESC: Draw pushes it back, every pending call
// takes it and gives it back without drawing, and the wait consumes it.
TEST(DesignerDraw, EscapeEndsThePictureAtOnceWithoutQuitting) {
  const ProgramRun run = run_designer("D<after 50><Esc><Esc>");
  const size_t start = find_line(run.trace, whole_screen_clip);
  const size_t escape = find_line(run.trace, "get_key 27", start);
  ASSERT_LT(escape + 1, run.trace.size());
  EXPECT_EQ(count_prefix(run.trace, "move_to", start, escape), 49u);
  EXPECT_EQ(run.trace[escape + 1], "unget_key 27");
  const size_t back = find_line(run.trace, "clear_screen 0", escape);
  ASSERT_LT(back, run.trace.size());
  for (size_t i = escape; i < back; ++i) {
    const std::string& line = run.trace[i];
    const bool expected =
        line == "get_key 27" || line == "unget_key 27" || line.rfind("set_color ", 0) == 0;
    EXPECT_TRUE(expected) << line;
  }
  EXPECT_EQ(run.trace[back - 1], "get_key 27");  // the wait, with no push-back after it
  EXPECT_EQ(run.trace[back - 2], "unget_key 27");
  // The next ESC reaches the key loop, after the editing view is back.
  const size_t quit = find_line(run.trace, "get_key 27", back);
  ASSERT_LT(quit + 1, run.trace.size());
  EXPECT_GT(count_prefix(run.trace, "move_to", back, quit), 0u);
  EXPECT_EQ(run.trace[quit + 1].rfind("set_video_mode -1 ", 0), 0u);
  EXPECT_EQ(run.output, "\aSeeyalater!");
}

TEST(DesignerDraw, OtherKeysAreSwallowedAndDrawingGoesOn) {
  struct Case {
    std::string script;
    Trace swallowed;
  };
  const Case cases[] = {
      {"D<after 10>xy", {"get_key 120"}},
      {"D<after 10><Up>y", {"get_key 0", "get_key 72"}},  // one code per outline
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_designer(c.script);
    const size_t wait = find_line(run.trace, "get_key 121");
    ASSERT_LT(wait + 1, run.trace.size()) << c.script;
    EXPECT_EQ(run.trace[wait + 1], "clear_screen 0");
    const Trace lines = picture(run.trace, wait);
    EXPECT_EQ(count_prefix(lines, "move_to"), 364u) << c.script;
    EXPECT_EQ(count_prefix(lines, "unget_key"), 0u) << c.script;
    Trace keys;
    for (const std::string& line : lines)
      if (line.rfind("get_key", 0) == 0) keys.push_back(line);
    EXPECT_EQ(keys, c.swallowed) << c.script;
    // The first swallowed code is read at the 10th outline's poll.
    const size_t first = find_line(lines, c.swallowed[0]);
    EXPECT_EQ(count_prefix(lines, "move_to", 0, first), 9u) << c.script;
  }
}

// Interrupting the largest design (2.6 million outlines) stops it at once.
TEST(DesignerDraw, EscapeStopsTheLargestDesignWithinOneOutline) {
  const ProgramRun run = run_designer("D<after 1000><Esc>", load_full_design);
  const size_t start = find_line(run.trace, whole_screen_clip);
  const size_t escape = find_line(run.trace, "get_key 27", start);
  ASSERT_LT(escape, run.trace.size());
  EXPECT_EQ(count_prefix(run.trace, "move_to", start, escape), 999u);
  const size_t back = find_line(run.trace, "clear_screen 0", escape);
  EXPECT_EQ(count_prefix(run.trace, "move_to", escape, back), 0u);
  EXPECT_EQ(count_prefix(run.trace, "line_to", escape, back), 0u);
  EXPECT_LT(back - escape, 400u);  // the pending calls of at most six levels
}

}  // namespace
