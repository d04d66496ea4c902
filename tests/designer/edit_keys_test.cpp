// The editing commands through designer's key loop, checked by trace.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "designer/commands.h"
#include "designer/design.h"
#include "designer/designer.h"
#include "tests/designer/run_designer.h"

namespace {

// The calls made for the last key read: everything after the last get_key.
Trace after_last_key(const Trace& trace) {
  size_t start = 0;
  for (size_t i = 0; i < trace.size(); ++i)
    if (trace[i].rfind("get_key", 0) == 0) start = i + 1;
  return slice(trace, start, trace.size());
}

// The calls from the index-th line equal to `line` up to (not including)
// the next line that starts with `end`, or the end.
Trace block(const Trace& lines, const std::string& line, int index, const std::string& end) {
  size_t i = 0;
  for (int seen = -1; i < lines.size(); ++i)
    if (lines[i] == line && ++seen == index) break;
  Trace result;
  for (++i; i < lines.size() && lines[i].rfind(end, 0) != 0; ++i) result.push_back(lines[i]);
  return result;
}

Trace concat(std::initializer_list<Trace> parts) {
  Trace all;
  for (const Trace& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Trace trunk = {"move_to 326 230", "line_to 340 470", "line_to 314 470", "line_to 308 230",
                     "line_to 326 230"};

TEST(DesignerEditKeys, ReshapingAPartRedrawsTrunkPartMarker) {
  const ProgramRun run = run_designer("<Tab>*");
  // What the Tab's redraw put on the screen for the trunk, part 1 and the marker.
  const Trace tab_draw = block(run.trace, "get_key 9", 0, "get_key");
  const Trace tab_trunk = block(tab_draw, "set_color 6", 0, "set_");
  const Trace tab_part1 = block(tab_draw, "set_color 2", 0, "set_");
  const Trace tab_marker = block(tab_draw, "set_color 15", 0, "set_");
  ASSERT_EQ(tab_trunk, trunk);
  ASSERT_EQ(tab_marker.size(), 4u);

  const Trace expected = concat({{"set_color 0"},
                                 tab_trunk,
                                 tab_part1,
                                 tab_marker,
                                 {"set_color 6"},
                                 trunk,
                                 {"set_color 2", "move_to 318 116", "line_to 329 271",
                                  "line_to 309 271", "line_to 304 116", "line_to 318 116"},
                                 {"set_color 15", "move_to 313 152", "line_to 314 194",
                                  "move_to 289 194", "line_to 338 193"}});
  EXPECT_EQ(after_last_key(run.trace), expected);
}

TEST(DesignerEditKeys, LeavingPointModeKeepsTrunkPixels) {
  const ProgramRun run = run_designer("`<Tab>");
  const Trace last = after_last_key(run.trace);
  EXPECT_EQ(block(last, "set_color 6", 0, "set_"), trunk);
  // The whole design is selected, its origin now at (322, 350).
  const Trace marker = {"move_to 322 286", "line_to 322 350", "move_to 290 350", "line_to 354 350"};
  EXPECT_EQ(block(last, "set_color 15", 0, "set_"), marker);
}

TEST(DesignerEditKeys, ArrowsMoveTheWholeDesignBySixteenPixels) {
  struct Case {
    const char* keys;
    Trace marker;
  };
  const Case cases[] = {
      {"<Right>", {"move_to 336 286", "line_to 336 350", "move_to 304 350", "line_to 368 350"}},
      {"<Left>", {"move_to 304 286", "line_to 304 350", "move_to 272 350", "line_to 336 350"}},
      {"<Up>", {"move_to 320 270", "line_to 320 334", "move_to 288 334", "line_to 352 334"}},
      {"<Down>", {"move_to 320 302", "line_to 320 366", "move_to 288 366", "line_to 352 366"}},
      // Turned and grown, the base part still moves by whole steps.
      {"++**<Right>", {"move_to 368 270", "line_to 336 350", "move_to 296 333", "line_to 375 366"}},
  };
  for (const Case& c : cases) {
    const Trace last = after_last_key(run_designer(c.keys).trace);
    EXPECT_EQ(block(last, "set_color 15", 0, "set_"), c.marker) << c.keys;
  }
}

// Delete and Insert of a vertex erase before the counts change; the key
// loop erases again after them under the new counts.
TEST(DesignerEditKeys, VertexDeleteInsertEraseOldCounts) {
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
    const Trace last = after_last_key(run_designer(c.keys).trace);
    ASSERT_EQ(last[0], "set_color 0") << c.keys;
    const Trace erase = block(last, "set_color 0", 0, "set_color");
    const Trace again = block(last, "set_color 0", 1, "set_color");
    EXPECT_EQ(erase.size() + 1, c.first_erase) << c.keys;
    EXPECT_EQ(again.size() + 1, c.second_erase) << c.keys;
  }
}

TEST(DesignerEditKeys, RefusedInsertsAndDeletesBeepOnce) {
  std::string parts_full;
  for (int i = 0; i < 17; ++i) parts_full += "<Ins>";
  std::string points_full = "`";
  for (int i = 0; i < 16; ++i) points_full += "<Ins>";
  const char* cases[][2] = {
      {"<Del><Del><Del><Del>", "\a"}, {"`<Del><Del><Del><Del>", "\a"},   {parts_full.c_str(), "\a"},
      {points_full.c_str(), "\a"},    {"<Del><Del><Del><Ins><Ins>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(run_designer(c[0]).output, c[1]) << c[0];
}

TEST(DesignerEditKeys, EndlessGrowthStillDrawsAndEdits) {
  reset_designer();
  for (int i = 0; i < 700; ++i) grow();  // the base part's sizes reach infinity
  const ProgramRun run = run_program(
      designer_main,
      "*+;]`*<Up><Ins>`<Del><Tab><Tab><Ins>/<Right><Del>d<after 50><Esc>p<after 50>x<Tab>");
  EXPECT_TRUE(std::isinf(design.parts[0].size_x));
  EXPECT_EQ(run.trace.back().rfind("line_to", 0), 0u);
}

}  // namespace
