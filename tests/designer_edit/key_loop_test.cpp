// The editing commands through designer's key loop, checked by trace.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "designer/commands.h"
#include "designer/designer.h"
#include "edit_support.h"

namespace {

using Lines = std::vector<std::string>;

struct DesignerRun {
  Lines trace;
  std::string output;
};

// Runs designer from start-up on the design as it stands.
DesignerRun run_designer_as_is(const std::string& script) {
  testing::internal::CaptureStdout();
  const std::string trace = run_headless(designer_main, script);
  DesignerRun run;
  run.output = testing::internal::GetCapturedStdout();
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) run.trace.push_back(line);
  return run;
}

DesignerRun run_designer(const std::string& script) {
  reset_designer();
  return run_designer_as_is(script);
}

// The calls made for the last key read: everything after the last get_key.
Lines after_last_key(const Lines& trace) {
  size_t start = 0;
  for (size_t i = 0; i < trace.size(); ++i)
    if (trace[i].rfind("get_key", 0) == 0) start = i + 1;
  return {trace.begin() + static_cast<long>(start), trace.end()};
}

// The calls from the index-th line equal to `line` up to (not including)
// the next line that starts with `end`, or the end.
Lines block(const Lines& lines, const std::string& line, int index, const std::string& end) {
  size_t i = 0;
  for (int seen = -1; i < lines.size(); ++i)
    if (lines[i] == line && ++seen == index) break;
  Lines result;
  for (++i; i < lines.size() && lines[i].rfind(end, 0) != 0; ++i) result.push_back(lines[i]);
  return result;
}

Lines concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Lines trunk = {"move_to 326 230", "line_to 340 470", "line_to 314 470", "line_to 308 230",
                     "line_to 326 230"};

TEST(EditKeys, AReshapingKeyOnAPartRedrawsOnlyTheTrunkThatPartAndTheMarker) {
  const DesignerRun run = run_designer("<Tab>*");
  // What the Tab's redraw put on the screen for the trunk, part 1 and the marker.
  const Lines tab_draw = block(run.trace, "get_key 9", 0, "get_key");
  const Lines tab_trunk = block(tab_draw, "set_color 6", 0, "set_");
  const Lines tab_part1 = block(tab_draw, "set_color 2", 0, "set_");
  const Lines tab_marker = block(tab_draw, "set_color 15", 0, "set_");
  ASSERT_EQ(tab_trunk, trunk);
  ASSERT_EQ(tab_marker.size(), 4u);

  const Lines expected = concat({{"set_color 0"}, tab_trunk, tab_part1, tab_marker,
                                 {"set_color 6"}, trunk,
                                 {"set_color 2", "move_to 318 116", "line_to 329 271",
                                  "line_to 309 271", "line_to 304 116", "line_to 318 116"},
                                 {"set_color 15", "move_to 313 152", "line_to 314 194",
                                  "move_to 289 194", "line_to 338 193"}});
  EXPECT_EQ(after_last_key(run.trace), expected);
}

TEST(EditKeys, LeavingPointModeKeepsTheTrunkOnItsPixels) {
  const DesignerRun run = run_designer("`<Tab>");
  const Lines last = after_last_key(run.trace);
  EXPECT_EQ(block(last, "set_color 6", 0, "set_"), trunk);
  // The whole design is selected, its origin now at (322, 350).
  const Lines marker = {"move_to 322 286", "line_to 322 350", "move_to 290 350", "line_to 354 350"};
  EXPECT_EQ(block(last, "set_color 15", 0, "set_"), marker);
}

TEST(EditKeys, ArrowsMoveTheWholeDesignBySixteenPixels) {
  struct Case {
    const char* keys;
    Lines marker;
  };
  const Case cases[] = {
      {"<Right>", {"move_to 336 286", "line_to 336 350", "move_to 304 350", "line_to 368 350"}},
      {"<Left>", {"move_to 304 286", "line_to 304 350", "move_to 272 350", "line_to 336 350"}},
      {"<Up>", {"move_to 320 270", "line_to 320 334", "move_to 288 334", "line_to 352 334"}},
      {"<Down>", {"move_to 320 302", "line_to 320 366", "move_to 288 366", "line_to 352 366"}},
      // Turned and grown, the base part still moves by whole steps.
      {"++**<Right>",
       {"move_to 368 270", "line_to 336 350", "move_to 296 333", "line_to 375 366"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(block(after_last_key(run_designer(c.keys).trace), "set_color 15", 0, "set_"), c.marker)
        << c.keys;
}

// Delete and Insert of a vertex erase before the counts change; the key
// loop erases again after them under the new counts.
TEST(EditKeys, DeleteAndInsertOfAVertexEraseUnderTheOldCounts) {
  struct Case {
    const char* keys;
    size_t first_erase;   // lines of the command's own erase
    size_t second_erase;  // lines of the key loop's erase
  };
  const Case cases[] = {
      {"<Del>", 1 + 4 * 5 + 4, 1 + 2 * 5 + 4},  // all three parts, then part 1
      {"<Tab><Tab><Del>", 1 + 2 * 5 + 4, 1 + 2 * 5 + 4},
      {"`<Ins>", 1 + 4 * 5 + 4, 1 + 4 * 6 + 4},
      {"`<Del>", 1 + 4 * 5 + 4, 1 + 4 * 4 + 4},
  };
  for (const Case& c : cases) {
    const Lines last = after_last_key(run_designer(c.keys).trace);
    ASSERT_EQ(last[0], "set_color 0") << c.keys;
    const Lines erase = block(last, "set_color 0", 0, "set_color");
    const Lines again = block(last, "set_color 0", 1, "set_color");
    EXPECT_EQ(erase.size() + 1, c.first_erase) << c.keys;
    EXPECT_EQ(again.size() + 1, c.second_erase) << c.keys;
  }
}

TEST(EditKeys, RefusedInsertsAndDeletesBeepOnce) {
  std::string parts_full;
  for (int i = 0; i < 17; ++i) parts_full += "<Ins>";
  std::string points_full = "`";
  for (int i = 0; i < 16; ++i) points_full += "<Ins>";
  const char* cases[][2] = {
      {"<Del><Del><Del><Del>", "\a"},
      {"`<Del><Del><Del><Del>", "\a"},
      {parts_full.c_str(), "\a"},
      {points_full.c_str(), "\a"},
      {"<Del><Del><Del><Ins><Ins>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(run_designer(c[0]).output, c[1]) << c[0];
}

TEST(EditKeys, EndlessGrowthStillDrawsAndEdits) {
  reset_designer();
  for (int i = 0; i < 700; ++i) grow();  // the base part's sizes reach infinity
  const DesignerRun run = run_designer_as_is(
      "*+;]`*<Up><Ins>`<Del><Tab><Tab><Ins>/<Right><Del>d<after 50><Esc>p<after 50>x<Tab>");
  EXPECT_TRUE(std::isinf(design.parts[0].size_x));
  EXPECT_EQ(run.trace.back().rfind("line_to", 0), 0u);
}

}  // namespace
