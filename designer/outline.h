// The design outline and the selection marker, cached so it can be erased.
#pragma once
#include <cstdint>

#include "designer/design.h"

// Screen points last drawn: row 0 the seed polygon under the base part,
// row i part i's copy; column j vertex j.
extern int16_t outline_x[part_slots][max_points];
extern int16_t outline_y[part_slots][max_points];
// Stem start, stem end, bar start, bar end of the selection marker.
extern ScreenPoint marker_lines[4];
enum MarkerLine { marker_stem_start, marker_stem_end, marker_bar_start, marker_bar_end };
extern int16_t marker_color;

// Draws the seed polygon, the parts (all of them, or only the selected one
// when show_all_parts is 0 and a part is selected) and the marker, and
// caches what it drew.
void draw_outline(int16_t show_all_parts);
// Draws the cached outline again in colour 0.
void erase_outline();

// The same geometry over any design, for what reads where things are on the
// screen (the pointer): the marker's four points, and the map that takes a
// vertex of the seed polygon to the screen in part i's outline.
void marker_points(const Design& d, ScreenPoint lines[4]);
struct OutlineMap {
  double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
  double aspect = 0;
};
OutlineMap part_outline_map(const Design& d, int i);
ScreenPoint outline_point(const OutlineMap& map, const DesignPoint& point);
