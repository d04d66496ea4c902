// Next Part, NextPoint, recentring, Insert and Delete on the design.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "designer/commands.h"
#include "edit_support.h"

namespace {

// Exercises the editor commands that step through, insert and delete parts and vertices, all of
// which act on the one global design. A fresh default design, four vertices and three parts, is
// set up before each test, and some tests then write to its fields directly to reach a special
// case. Most commands go through apply, which records output and drawing trace and checks the
// invariants, while the expect helpers compare the global with literal values or an earlier copy.
// Slot 0 stands for the whole design and slots from 1 up for its parts.
class Selection : public ::testing::Test {
 protected:
  void SetUp() override { start_with_default_design(); }
};

// Runs a command, checks the invariants and returns what it wrote and drew.
CommandEffect apply(void (*command)()) {
  // The copy must be taken before the command runs, since the invariants are checked against the
  // state it started from. Tests that call a command directly skip this check.
  const Design before = design;
  const CommandEffect effect = run_traced(command);
  expect_design_invariants(before);
  return effect;
}

void expect_points(const std::vector<DesignPoint>& expected) {
  // A failed ASSERT leaves only this helper, not the calling test; it keeps the loop from
  // comparing vertices when the counts differ.
  ASSERT_EQ(design.point_count, static_cast<int16_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(design.points[i].x, expected[i].x) << "vertex " << i;
    EXPECT_EQ(design.points[i].y, expected[i].y) << "vertex " << i;
  }
}

void expect_move(int slot, float x, float y) {
  EXPECT_EQ(design.parts[slot].move_x, x) << "slot " << slot;
  EXPECT_EQ(design.parts[slot].move_y, y) << "slot " << slot;
}

// Slot `to` of the design holds exactly what slot `from` of old held.
void expect_slot_from(int to, const Design& old, int from) {
  EXPECT_TRUE(same_bits(design.parts[to], old.parts[from])) << to << " from " << from;
  EXPECT_TRUE(same_bits(design.matrices[to], old.matrices[from])) << to << " from " << from;
  EXPECT_TRUE(same_bits(design.colors[to], old.colors[from])) << to << " from " << from;
}

// Gives every colour row its own values, so rows that move can be told apart.
void colour_rows_apart() {
  // Values stay within 0 to 15, so rows 16 apart would match; the slots compared in these tests
  // are 1 to 4. Row 0 is left alone.
  for (int row = 1; row < part_slots; ++row)
    for (int level = 0; level < color_levels; ++level)
      design.colors[row][level] = static_cast<int16_t>((row + level) % 16);
}

// A refused command writes exactly this, and an accepted one writes nothing, so comparing the
// output tells the two apart.
constexpr const char* bel = "\a";

TEST_F(Selection, NextPartCyclesThroughThePartsAndTheWholeDesign) {
  for (int16_t expected : {1, 2, 3, 0, 1}) {
    apply(next_part);
    EXPECT_EQ(design.current_part, expected);
    EXPECT_EQ(design.point_mode, 0);
  }
}

// The first call only switches the mode and keeps the index; later calls advance it and wrap after
// the fourth vertex. Vertex 2 is still remembered after a spell of part selection, while entering
// point mode resets the selected part to 0.
TEST_F(Selection, NextPointEntersPointModeOnTheVertexSelectedLast) {
  apply(next_point);
  EXPECT_EQ(design.point_mode, 1);
  EXPECT_EQ(design.current_point, 0);
  for (int16_t expected : {1, 2, 3, 0, 1, 2}) {
    apply(next_point);
    EXPECT_EQ(design.current_point, expected);
  }
  apply(next_part);  // leaves point mode with the whole design selected
  EXPECT_EQ(design.point_mode, 0);
  EXPECT_EQ(design.current_part, 0);
  apply(next_part);
  apply(next_part);
  EXPECT_EQ(design.current_part, 2);
  apply(next_point);
  EXPECT_EQ(design.point_mode, 1);
  EXPECT_EQ(design.current_part, 0);
  EXPECT_EQ(design.current_point, 2);
}

TEST_F(Selection, LeavingPointModeRecentresWithoutMovingThePicture) {
  // Taken before the round trip, because recentring changes both vertices and moves and only their
  // sum must hold: vertex 0 has x 6 with move 320 before, and 4 with 322 after.
  const std::vector<ScreenPoint> pixels_before = [] {
    std::vector<ScreenPoint> pixels;
    for (int i = 0; i < design.point_count; ++i)
      pixels.push_back(design_to_screen(design.points[i].x, design.points[i].y));
    return pixels;
  }();
  apply(next_point);
  apply(next_part);  // centre (2, 0)
  expect_points({{4, -120}, {18, 120}, {-8, 120}, {-14, -120}});
  expect_move(0, 322, 350);
  // A part's move changes by its matrix applied to the centre, truncated, less the centre itself:
  // -6.1 + 1 - 2 = -7.1.
  expect_move(1, -7.1f, -156);  // trunc(1.29999) = 1
  expect_move(2, -48, -40);
  expect_move(3, 47, -38);
  for (int i = 0; i < design.point_count; ++i) {
    const ScreenPoint p = design_to_screen(design.points[i].x, design.points[i].y);
    EXPECT_EQ(p.x, pixels_before[i].x);
    EXPECT_EQ(p.y, pixels_before[i].y);
  }
  // Centred already: a second round trip changes nothing.
  const Design centred = design;
  apply(next_point);
  apply(next_part);
  EXPECT_TRUE(same_bits(design.points, centred.points));
  EXPECT_TRUE(same_bits(design.parts, centred.parts));
}

TEST_F(Selection, RecentringFarFromTheOriginDoesNotWrap) {
  // The sums leave 16 bits: 4 x 30005 = 120020.
  const DesignPoint far[] = {{30000, 0}, {30000, 10}, {30010, 0}, {30010, 10}};
  for (int i = 0; i < 4; ++i) design.points[i] = far[i];
  const Design start = design;
  apply(next_point);
  apply(next_part);
  expect_points({{-5, -5}, {-5, 5}, {5, -5}, {5, 5}});
  expect_move(0, 30325, 355);
  for (int k = 1; k <= 3; ++k) {
    // Each copy stays within a design unit of where it was.
    const PartMatrix& m = design.matrices[k];
    // Where the old centre (30005, 5) landed under this copy. The new move plus the centre must
    // match it, give or take the fraction lost to truncation.
    const double old_x = m.a * 30005.0 + m.b * 5.0 + start.parts[k].move_x;
    const double old_y = m.c * 30005.0 + m.d * 5.0 + start.parts[k].move_y;
    EXPECT_NEAR(design.parts[k].move_x + 30005.0, old_x, 1.0);
    EXPECT_NEAR(design.parts[k].move_y + 5.0, old_y, 1.0);
  }
}

// NaN, infinities and a value far beyond 16 bits go into the vertices; the moves of the whole
// design and of each part must still come out finite.
TEST_F(Selection, RecentringNonFiniteVerticesKeepsTheMovesFinite) {
  design.points[0] = {std::nanf(""), INFINITY};
  design.points[1] = {-INFINITY, 1e30f};
  apply(next_point);
  apply(next_part);
  for (int slot = 0; slot <= design.part_count; ++slot) {
    EXPECT_TRUE(std::isfinite(design.parts[slot].move_x)) << slot;
    EXPECT_TRUE(std::isfinite(design.parts[slot].move_y)) << slot;
  }
}

// erase_outline walks the cache by the current counts: one closed row per
// erased outline (point_count line_to each) and the marker's two lines.
int erased_line_count(const CommandEffect& effect) {
  // Counting starts at the switch to colour 0, so lines drawn earlier are left out. No such switch
  // gives -1, which keeps "no erase" apart from an erase without lines.
  const size_t erase = effect.trace.find("set_color 0\n");
  if (erase == std::string::npos) return -1;
  int lines = 0;
  for (size_t at = effect.trace.find("line_to", erase); at != std::string::npos;
       at = effect.trace.find("line_to", at + 1))
    ++lines;
  return lines;
}

// Vertex 0 has the last vertex as its predecessor, so the new x is (6 - 12) / 2 = -3. The new
// vertex takes the selected index and the old one moves up by one. An erase after the insertion
// would count 4 * 5 + 2 = 22 lines instead of 18.
TEST_F(Selection, InsertVertexGoesHalfwayToTheTruncatedPreviousVertex) {
  next_point();
  const CommandEffect effect = apply(insert_selection);
  expect_points({{-3, -120}, {6, -120}, {20, 120}, {-6, 120}, {-12, -120}});
  EXPECT_EQ(design.current_point, 0);
  EXPECT_EQ(effect.output, "");
  EXPECT_EQ(erased_line_count(effect), 4 * 4 + 2);  // erased under 4 vertices

  struct Case {
    const char* what;
    DesignPoint previous;
    DesignPoint selected;
    DesignPoint inserted;
  };
  // The previous vertex is truncated toward zero first. In the first case (6.9, -120.5) becomes
  // (6, -120), equal to the selected vertex, so the new one is set 16 further on both axes. In the
  // last, only x matches after truncation, so the plain average of -120 and -121 stands.
  const Case cases[] = {
      {"on the truncated predecessor", {6.9f, -120.5f}, {6, -120}, {22, -104}},
      {"averages with (2, -3)", {2.7f, -3.2f}, {20, 120}, {11, 58.5f}},
      {"moves only when both coordinates match", {6, -120.5f}, {6, -121}, {6, -120.5f}},
  };
  for (const Case& c : cases) {
    start_with_default_design();
    next_point();
    next_point();
    design.points[0] = c.previous;
    design.points[1] = c.selected;
    apply(insert_selection);
    EXPECT_EQ(design.current_point, 1) << c.what;
    EXPECT_EQ(design.points[1].x, c.inserted.x) << c.what;
    EXPECT_EQ(design.points[1].y, c.inserted.y) << c.what;
    EXPECT_TRUE(same_bits(design.points[2], c.selected)) << c.what;
  }
}

TEST_F(Selection, InsertVertexIsRefusedAtNineteen) {
  next_point();
  for (int i = 4; i < max_points; ++i) EXPECT_EQ(apply(insert_selection).output, "");
  ASSERT_EQ(design.point_count, 19);
  const Design full = design;
  const CommandEffect effect = apply(insert_selection);
  EXPECT_EQ(effect.output, bel);
  EXPECT_EQ(effect.trace, "");  // no erase either
  EXPECT_TRUE(same_bits(design.points, full.points));
  EXPECT_EQ(design.point_count, 19);
}

// Deleting vertex 1 of four leaves index 1 on the vertex that slid down; deleting the last steps
// the index back. The final vertex cannot be deleted, but that refusal still erases, unlike a
// refused Insert.
TEST_F(Selection, DeleteVertexKeepsTheIndexOrSelectsTheNewLast) {
  next_point();
  next_point();  // vertex 1
  CommandEffect effect = apply(delete_selection);
  expect_points({{6, -120}, {-6, 120}, {-12, -120}});
  EXPECT_EQ(design.current_point, 1);
  EXPECT_EQ(erased_line_count(effect), 4 * 4 + 2);  // erased under 4 vertices
  next_point();  // vertex 2, the last
  apply(delete_selection);
  expect_points({{6, -120}, {-6, 120}});
  EXPECT_EQ(design.current_point, 1);
  apply(delete_selection);
  expect_points({{6, -120}});
  EXPECT_EQ(design.current_point, 0);
  effect = apply(delete_selection);
  EXPECT_EQ(effect.output, bel);
  EXPECT_NE(erased_line_count(effect), -1);  // erased even when refused
  expect_points({{6, -120}});
}

// With slot 0 selected, Insert works as if part 1 were selected, and the old parts all move up one
// slot.
TEST_F(Selection, InsertPartWithTheWholeDesignSelected) {
  colour_rows_apart();
  const Design old = design;
  const CommandEffect effect = apply(insert_selection);
  EXPECT_EQ(effect.trace, "");  // Insert of a part does not erase
  ASSERT_EQ(design.part_count, 4);
  EXPECT_EQ(design.current_part, 1);
  for (int k = 2; k <= 4; ++k) expect_slot_from(k, old, k - 1);
  const PartTransform& first = design.parts[1];
  EXPECT_EQ(first.spin_x, 0.0f);
  EXPECT_EQ(first.spin_y, 0.0f);
  EXPECT_EQ(first.size_x, 0.56f);
  EXPECT_EQ(first.size_y, 0.56f);
  // Part 1's predecessor wraps round to the last part: (-6.1 + 48) / 2 = 20.95 and (-156 - 38) / 2
  // = -97.
  expect_move(1, 20.95f, -97);  // halfway to the old part 3, now part 4
  EXPECT_TRUE(same_bits(design.colors[1], old.colors[1]));
}

TEST_F(Selection, InsertPartCopiesTheSelectedPartHalfwayToThePreviousOne) {
  colour_rows_apart();
  design.current_part = 2;
  const Design old = design;
  apply(insert_selection);
  ASSERT_EQ(design.part_count, 4);
  EXPECT_EQ(design.current_part, 2);
  expect_slot_from(1, old, 1);
  expect_slot_from(3, old, 2);
  expect_slot_from(4, old, 3);
  EXPECT_TRUE(same_bits(design.matrices[2], old.matrices[2]));
  EXPECT_TRUE(same_bits(design.colors[2], old.colors[2]));
  expect_move(2, -26.05f, -98);
}

// A lone part is its own predecessor, so the midpoint would fall on the copy; the new part is
// moved by 16 on both axes instead.
TEST_F(Selection, InsertPartOnTheOnlyPartStepsAwayFromItsCopy) {
  design.current_part = 3;
  apply(delete_selection);
  apply(delete_selection);
  ASSERT_EQ(design.part_count, 1);
  ASSERT_EQ(design.current_part, 1);
  apply(insert_selection);
  ASSERT_EQ(design.part_count, 2);
  EXPECT_EQ(design.current_part, 1);
  expect_move(1, static_cast<float>(-6.1f + 16.0), -140);
  expect_move(2, -6.1f, -156);
}

// Whole-design selection deletes the last part and then selects part 1. Otherwise the selected
// part goes, and the index stays unless it now exceeds the count, as 3 becomes 2.
TEST_F(Selection, DeletePartSelectionRules) {
  colour_rows_apart();
  const Design old = design;
  struct Case {
    int16_t selected;
    int16_t selected_after;
    int kept[2];  // the old slots that parts 1 and 2 then hold
  };
  const Case cases[] = {{0, 1, {1, 2}}, {1, 1, {2, 3}}, {2, 2, {1, 3}}, {3, 2, {1, 2}}};
  for (const Case& c : cases) {
    design = old;
    design.current_part = c.selected;
    const CommandEffect effect = apply(delete_selection);
    EXPECT_EQ(effect.output, "");
    ASSERT_EQ(design.part_count, 2);
    EXPECT_EQ(design.current_part, c.selected_after);
    expect_slot_from(1, old, c.kept[0]);
    expect_slot_from(2, old, c.kept[1]);
    expect_slot_from(3, old, 3);  // beyond the count: as it was
  }
  // The erase comes first, under the old counts: with the whole design
  // selected it covers all three parts.
  design = old;
  EXPECT_EQ(erased_line_count(apply(delete_selection)), 4 * 4 + 2);
}

// Delete lowers the count without clearing the slot, so slot 1 still holds old part 2. Insert on
// an empty design just counts that slot again, with no copy or step.
TEST_F(Selection, DeletingEveryPartThenInsertBringsSlotOneBack) {
  colour_rows_apart();
  const Design old = design;
  apply(delete_selection);  // drops part 3, selects part 1
  apply(delete_selection);  // drops part 1: old part 2 moves to slot 1
  apply(delete_selection);
  ASSERT_EQ(design.part_count, 0);
  EXPECT_EQ(design.current_part, 0);
  const Design empty = design;
  CommandEffect effect = apply(delete_selection);
  EXPECT_EQ(effect.output, bel);
  EXPECT_NE(erased_line_count(effect), -1);
  EXPECT_TRUE(same_bits(design.parts, empty.parts));
  EXPECT_EQ(design.part_count, 0);

  effect = apply(insert_selection);
  EXPECT_EQ(effect.output, "");
  EXPECT_EQ(design.part_count, 1);
  EXPECT_EQ(design.current_part, 1);
  expect_slot_from(1, old, 2);
}

TEST_F(Selection, InsertPartIsRefusedAtNineteen) {
  for (int i = 3; i < max_parts; ++i) apply(insert_selection);
  ASSERT_EQ(design.part_count, 19);
  const Design full = design;
  const CommandEffect effect = apply(insert_selection);
  EXPECT_EQ(effect.output, bel);
  EXPECT_EQ(effect.trace, "");
  EXPECT_TRUE(same_bits(design.parts, full.parts));
  EXPECT_EQ(design.current_part, full.current_part);
}

}  // namespace
