// The key loop: menu cursor, Enter, key codes, redraws, pictures and Quit.
#include <gtest/gtest.h>

#include "designer/design.h"
#include "tests/designer/run_designer.h"

namespace {

// The start-up outline: everything after the editing clip region is set.
Trace startup_outline(const Trace& trace) {
  // The clip line marks the end of the set-up and is itself left out, so the slice starts at the
  // first line of the outline.
  return slice(trace, find_line(trace, "set_clip_region 0 0 511 479") + 1, trace.size());
}

// What erase_outline and draw_outline(1) give after start-up with the whole
// design selected: the cached lines in colour 0, then the outline again.
Trace redraw_after_startup(const Trace& outline) {
  Trace expected = {"set_color 0"};
  // The cached lines keep their order but lose their colour changes, since the erase stays in
  // colour 0 from start to end.
  for (const std::string& line : outline)
    if (line.rfind("set_color", 0) != 0) expected.push_back(line);
  expected.insert(expected.end(), outline.begin(), outline.end());
  return expected;
}

const Trace panel_after_picture = {
    "clear_screen 0",
    "set_text_window 1 65 30 80",
    "clear_screen 2",
};

// Each test compares its run with a run that got no keys. Both start from the same design, so
// their traces begin with the same lines and the key's effect is what follows them.
class DesignerKeyLoop : public testing::Test {
 protected:
  void SetUp() override {
    startup = run_designer("").trace;
    outline = startup_outline(startup);
  }
  // Cuts by length without comparing the lines cut off. It fits only runs whose design was not
  // changed before start-up; a test that changes it needs a start-up trace of its own.
  Trace after_startup(const ProgramRun& run) const {
    return slice(run.trace, startup.size(), run.trace.size());
  }
  Trace startup;
  Trace outline;
};

// The cursor's rows are 2 to 15, and it starts on row 2. Backspace there goes to 15, and Space on
// 15 comes back to 2.
TEST_F(DesignerKeyLoop, MenuCursorWrapsBothWays) {
  const Trace back = after_startup(run_designer("<Backspace>"));
  const Trace back_expected = {"get_key 8", "set_text_position 2 1", "out_text \" \"",
                               "set_text_position 15 1", "out_text \">\""};
  EXPECT_EQ(back, back_expected);

  const Trace forward = after_startup(run_designer("<Backspace><Space>"));
  const Trace forward_expected = {"set_text_position 15 1", "out_text \" \"",
                                  "set_text_position 2 1", "out_text \">\""};
  // Skips the five lines of the Backspace and the line that reads the Space.
  EXPECT_EQ(slice(forward, 6, forward.size()), forward_expected);
}

// Space moves the cursor to row 3 before the picture, so the rebuilt panel must show it there and
// not on row 2.
TEST_F(DesignerKeyLoop, MenuRowSurvivesAPicture) {
  const Trace trace = run_designer("<Space>Dx").trace;
  const size_t wait = find_line(trace, "get_key 120");
  ASSERT_LT(wait + 7, trace.size());
  EXPECT_EQ(trace[wait + 5], "set_text_position 3 1");
  EXPECT_EQ(trace[wait + 6], "out_text \">\"");
}

// Enter pushes the row's key code back and the loop then reads it as if typed. The push-back is
// traced signed and the read unsigned, so Insert's -82 is read as 256 - 82 = 174, and Delete's -83
// as 173.
TEST_F(DesignerKeyLoop, EnterRunsTheHighlightedRow) {
  struct Case {
    std::string script;
    Trace expected;  // from the push-back on
  };
  const Case cases[] = {
      {"<Enter>", {"unget_key 68", "get_key 68", "clear_screen 0"}},  // Draw
      {"<Space><Space><Space><Space><Space><Enter>",
       {"unget_key -82", "get_key 174", "set_color 0"}},  // Insert, then the redraw
      {"<Backspace><Backspace><Backspace><Backspace><Backspace><Backspace><Backspace>"
       "<Backspace><Enter>",
       {"unget_key -83", "get_key 173", "set_color 0"}},                            // Delete
      {"<Backspace><Enter>", {"unget_key 27", "get_key 27", "set_video_mode -1"}},  // Quit
  };
  for (const Case& c : cases) {
    const Trace trace = run_designer(c.script).trace;
    const size_t push_back = find_line(trace, c.expected[0]);
    ASSERT_LT(push_back + 2, trace.size()) << c.script;
    EXPECT_EQ(trace[push_back + 1], c.expected[1]) << c.script;
    // Compared as a prefix because the mode line has more text after the -1.
    EXPECT_EQ(trace[push_back + 2].rfind(c.expected[2], 0), 0u) << c.script;
  }
}

TEST_F(DesignerKeyLoop, EnterOnInsertOrDeleteRunsNoPicture) {
  const Trace trace = run_designer("<Space><Space><Space><Space><Space><Enter>").trace;
  // The search starts after the start-up lines, and a result equal to the trace's size means that
  // no line matched.
  EXPECT_EQ(find_line(trace, "clear_screen 0", startup.size()), trace.size());
}

TEST_F(DesignerKeyLoop, LowerCaseLettersActAsCapitals) {
  for (const char* pair : {"dD", "pP", "bB", "qQ", "zZ"}) {
    Trace lower = run_designer(std::string(1, pair[0]) + "x").trace;
    Trace upper = run_designer(std::string(1, pair[1]) + "x").trace;
    ASSERT_GT(lower.size(), startup.size());
    EXPECT_EQ(lower[startup.size()], "get_key " + std::to_string(int{pair[0]}));
    // The line that reads the key differs by design, as 100 for d and 68 for D. It is made equal
    // here so that the comparison covers all that follows.
    lower[startup.size()] = upper[startup.size()];
    EXPECT_EQ(lower, upper) << pair;
  }
}

TEST_F(DesignerKeyLoop, KeysWithoutCommandOnlyRedraw) {
  Trace expected = redraw_after_startup(outline);
  for (const char* script : {"~", "Q", "<F9>", "<200>"}) {
    const Trace trace = after_startup(run_designer(script));
    // An extended key such as F9 is read as 0 and then a second code, so two lines come before the
    // redraw instead of one.
    const size_t first = trace[0] == "get_key 0" ? 2 : 1;
    EXPECT_EQ(slice(trace, first, trace.size()), expected) << script;
  }
}

// With part 1 selected the erase leaves parts 2 and 3 alone; the redraw
// with all parts puts every outline back.
TEST_F(DesignerKeyLoop, EraseTakesOnlyTheSelectedPart) {
  const auto select_part_one = [] { design.current_part = 1; };
  // The selection changes what start-up draws, so the fixture's trace does not fit here and the
  // same change is applied to a run without keys.
  const Trace selected_startup = run_designer("", select_part_one).trace;
  const Trace trace = run_designer("~", select_part_one).trace;
  Trace erase = {"set_color 0"};
  for (const std::string& line : startup_outline(selected_startup))
    if (line.rfind("set_color", 0) != 0) erase.push_back(line);
  // The extra one skips the line that reads the key.
  const size_t begin = selected_startup.size() + 1;
  EXPECT_EQ(slice(trace, begin, begin + erase.size()), erase);
  EXPECT_EQ(count_prefix(trace, "move_to", begin + erase.size()), 6u);
}

TEST_F(DesignerKeyLoop, QuitRestoresTheModeAndSaysGoodbye) {
  const ProgramRun run = run_designer("<Esc>xyz");
  const Trace rest = after_startup(run);
  // Two lines in all also show that x, y and z after Esc are left unread.
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0], "get_key 27");
  EXPECT_EQ(rest[1].rfind("set_video_mode -1 ", 0), 0u);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Seeyalater!");
}

TEST_F(DesignerKeyLoop, PictureEndsWithBeepKeyAndEditingView) {
  const ProgramRun run = run_designer("Dx");
  EXPECT_EQ(run.output, "\a");
  const size_t wait = find_line(run.trace, "get_key 120");
  ASSERT_LT(wait, run.trace.size());
  EXPECT_EQ(slice(run.trace, wait + 1, wait + 4), panel_after_picture);
  // Searching from the wait passes over the same clip line of the start-up.
  const size_t clip = find_line(run.trace, "set_clip_region 0 0 511 479", wait);
  EXPECT_EQ(clip, wait + 7);
  EXPECT_EQ(slice(run.trace, clip + 1, run.trace.size()), redraw_after_startup(outline));
}

// The wait takes both codes of an extended key: Down (scan code 80, "P")
// does not start Paint after the picture.
TEST_F(DesignerKeyLoop, WaitAfterAPictureTakesAWholeExtendedKey) {
  const Trace trace = run_designer("D<Down>").trace;
  const size_t wait = find_line(trace, "get_key 0");
  ASSERT_LT(wait + 2, trace.size());
  EXPECT_EQ(trace[wait + 1], "get_key 80");
  EXPECT_EQ(trace[wait + 2], "clear_screen 0");
  // A second picture would set the whole-screen clip again, so a count of one means that only Draw
  // ran.
  EXPECT_EQ(count_prefix(trace, "set_clip_region 0 0 639 479"), 1u);
  EXPECT_EQ(count_prefix(trace, "set_pixel"), 0u);
}

}  // namespace
