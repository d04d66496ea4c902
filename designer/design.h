// The one design that designer edits: seed polygon, parts, colours and the
// maths that places them on the screen.
#pragma once
#include <cstdint>

#include "common/part.h"

constexpr int16_t max_parts = 19;          // parts besides the base part
constexpr int part_slots = max_parts + 1;  // slot 0 is the base part
constexpr int16_t max_points = 19;
constexpr int color_levels = 6;  // columns of the colour table, level 0 to 5

struct DesignPoint {
  float x = 0;
  float y = 0;
};

struct ScreenPoint {
  int16_t x = 0;
  int16_t y = 0;
};

struct Design {
  PartTransform parts[part_slots];
  int16_t part_count = 0;
  PartMatrix matrices[part_slots];
  PartMatrix base_inverse;
  DesignPoint points[max_points];
  int16_t point_count = 0;
  // Row r belongs to part r (1 to 19); row 0 is never used, so that the
  // table reads as colors[part][level].
  int16_t colors[part_slots][color_levels] = {};
  int16_t level_count = 0;
  int16_t current_part = 0;
  int16_t current_point = 0;
  int16_t point_mode = 0;
  int16_t move_step = 0;
  int16_t marker_size = 0;
  float size_step = 0;
  float spin_step = 0;
  float aspect = 0;
};

// Constants of the design maths and of the editing commands.
constexpr float size_cap = 0.998f;
constexpr double size_cap_limit = 0.998;  // compared against unrounded sizes
constexpr float size_floor = 0.00002f;
constexpr float full_turn = 6.283853f;
constexpr double full_turn_limit = 6.283853;
constexpr float det_substitute = 0.001f;
constexpr double midpoint_divisor = 2.0;

// The built-in tree, as the program starts with it; derived fields are zero.
Design default_design();

// The design of this run.
extern Design design;

// Recomputes matrices[slot] from parts[slot]; for slot 0 also base_inverse.
void update_part_matrix(int slot);
// The design point a slot's map carries (x, y) to.
DesignPoint part_map(int slot, double x, double y);
// The screen pixel of a design point, through the base part and aspect (of
// the design of this run, or of d).
ScreenPoint design_to_screen(double x, double y);
ScreenPoint design_to_screen(const Design& d, double x, double y);
// base_inverse applied to a screen displacement (before aspect).
DesignPoint screen_delta_to_design(double dx, double dy);
