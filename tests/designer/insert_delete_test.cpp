// Insert and Delete of vertices and parts on the design.
#include <gtest/gtest.h>

#include <cmath>

#include "designer/commands.h"
#include "tests/designer/design_checks.h"

namespace {

using DesignerInsertDelete = DefaultDesignTest;

// Slot `to` of the design holds exactly what slot `from` of old held.
void expect_slot_from(int to, const Design& old, int from) {
  EXPECT_TRUE(same_bits(design.parts[to], old.parts[from])) << to << " from " << from;
  EXPECT_TRUE(same_bits(design.matrices[to], old.matrices[from])) << to << " from " << from;
  EXPECT_TRUE(same_bits(design.colors[to], old.colors[from])) << to << " from " << from;
}

// Gives every colour row its own values, so rows that move can be told apart.
void colour_rows_apart() {
  for (int row = 1; row < part_slots; ++row)
    for (int level = 0; level < color_levels; ++level)
      design.colors[row][level] = static_cast<int16_t>((row + level) % 16);
}

constexpr const char* bel = "\a";

// erase_outline walks the cache by the current counts: one closed row per
// erased outline (point_count line_to each) and the marker's two lines.
int erased_line_count(const CallEffect& effect) {
  const size_t erase = effect.trace.find("set_color 0\n");
  if (erase == std::string::npos) return -1;
  int lines = 0;
  for (size_t at = effect.trace.find("line_to", erase); at != std::string::npos;
       at = effect.trace.find("line_to", at + 1))
    ++lines;
  return lines;
}

TEST_F(DesignerInsertDelete, InsertVertexHalfwayToTruncated) {
  next_point();
  const CallEffect effect = apply(insert_selection);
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

TEST_F(DesignerInsertDelete, InsertVertexIsRefusedAtNineteen) {
  next_point();
  for (int i = 4; i < max_points; ++i) EXPECT_EQ(apply(insert_selection).output, "");
  ASSERT_EQ(design.point_count, 19);
  const Design full = design;
  const CallEffect effect = apply(insert_selection);
  EXPECT_EQ(effect.output, bel);
  EXPECT_EQ(effect.trace, "");  // no erase either
  EXPECT_TRUE(same_bits(design.points, full.points));
  EXPECT_EQ(design.point_count, 19);
}

TEST_F(DesignerInsertDelete, DeleteVertexKeepsIndexOrLast) {
  next_point();
  next_point();  // vertex 1
  CallEffect effect = apply(delete_selection);
  expect_points({{6, -120}, {-6, 120}, {-12, -120}});
  EXPECT_EQ(design.current_point, 1);
  EXPECT_EQ(erased_line_count(effect), 4 * 4 + 2);  // erased under 4 vertices
  next_point();                                     // vertex 2, the last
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

TEST_F(DesignerInsertDelete, InsertPartWithDesignSelected) {
  colour_rows_apart();
  const Design old = design;
  const CallEffect effect = apply(insert_selection);
  EXPECT_EQ(effect.trace, "");  // Insert of a part does not erase
  ASSERT_EQ(design.part_count, 4);
  EXPECT_EQ(design.current_part, 1);
  for (int k = 2; k <= 4; ++k) expect_slot_from(k, old, k - 1);
  const PartTransform& first = design.parts[1];
  EXPECT_EQ(first.spin_x, 0.0f);
  EXPECT_EQ(first.spin_y, 0.0f);
  EXPECT_EQ(first.size_x, 0.56f);
  EXPECT_EQ(first.size_y, 0.56f);
  expect_move(1, 20.95f, -97);  // halfway to the old part 3, now part 4
  EXPECT_TRUE(same_bits(design.colors[1], old.colors[1]));
}

TEST_F(DesignerInsertDelete, InsertPartCopiesHalfwayBack) {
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

TEST_F(DesignerInsertDelete, InsertOnOnlyPartStepsAway) {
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

TEST_F(DesignerInsertDelete, DeletePartSelectionRules) {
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
    const CallEffect effect = apply(delete_selection);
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

TEST_F(DesignerInsertDelete, InsertAfterDeletingAllIsSlotOne) {
  colour_rows_apart();
  const Design old = design;
  apply(delete_selection);  // drops part 3, selects part 1
  apply(delete_selection);  // drops part 1: old part 2 moves to slot 1
  apply(delete_selection);
  ASSERT_EQ(design.part_count, 0);
  EXPECT_EQ(design.current_part, 0);
  const Design empty = design;
  CallEffect effect = apply(delete_selection);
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

TEST_F(DesignerInsertDelete, InsertPartIsRefusedAtNineteen) {
  for (int i = 3; i < max_parts; ++i) apply(insert_selection);
  ASSERT_EQ(design.part_count, 19);
  const Design full = design;
  const CallEffect effect = apply(insert_selection);
  EXPECT_EQ(effect.output, bel);
  EXPECT_EQ(effect.trace, "");
  EXPECT_TRUE(same_bits(design.parts, full.parts));
  EXPECT_EQ(design.current_part, full.current_part);
}

}  // namespace
