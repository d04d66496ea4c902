// The editing view of the design: the seed polygon, each part's copy of it
// and the selection marker, with the screen points cached for erasing.
#include "designer/outline.h"

#include "common/convert.h"
#include "screen/screen.h"

int16_t outline_x[part_slots][max_points] = {};
int16_t outline_y[part_slots][max_points] = {};
ScreenPoint marker_lines[4] = {};
int16_t marker_color = 0;

// A cross upright on the screen, centred on the selected vertex; its arms
// follow the base part's size_y only. In part mode an inverted T along the
// selected part's axes (the identity for the whole design), placed at the
// part's move cut to whole numbers.
void marker_points(const Design& d, ScreenPoint lines[4]) {
  const PartMatrix& base_matrix = d.matrices[0];
  const PartTransform& base = d.parts[0];
  if (d.point_mode != 0) {
    const DesignPoint& vertex = d.points[d.current_point];
    const double aspect = d.aspect;
    const int32_t h = trunc_to_int16(d.marker_size * (base.size_y / 2.0));
    const int32_t sx = trunc_to_int16(base_matrix.a * double{vertex.x} +
                                      base_matrix.b * double{vertex.y} + base.move_x);
    const int32_t sy = trunc_to_int16(base_matrix.c * double{vertex.x} +
                                      base_matrix.d * double{vertex.y} + base.move_y);
    const int16_t centre_y = trunc_to_int16(sy * aspect);
    lines[marker_stem_start] = {static_cast<int16_t>(sx), trunc_to_int16((sy - h) * aspect)};
    lines[marker_stem_end] = {static_cast<int16_t>(sx), trunc_to_int16((sy + h) * aspect)};
    lines[marker_bar_start] = {trunc_to_int16(sx - h), centre_y};
    lines[marker_bar_end] = {trunc_to_int16(sx + h), centre_y};
    return;
  }
  const int16_t k = d.current_part;
  double cx = 0, cy = 0;
  PartMatrix m{1, 0, 0, 1};
  if (k != 0) {
    cx = trunc_to_int16(d.parts[k].move_x);
    cy = trunc_to_int16(d.parts[k].move_y);
    m = d.matrices[k];
  }
  const double length = d.marker_size;
  const double half = d.marker_size / 2;  // integer halving
  const auto to_screen = [&d](double x, double y) {
    return design_to_screen(d, static_cast<float>(x), static_cast<float>(y));
  };
  lines[marker_stem_start] = to_screen(cx - m.b * length, cy - m.d * length);
  lines[marker_stem_end] = to_screen(cx, cy);
  lines[marker_bar_start] = to_screen(cx - m.a * half, cy - m.c * half);
  lines[marker_bar_end] = to_screen(cx + m.a * half, cy + m.c * half);
}

// Draw's level-1 copy of part i: the base map composed with part i's, each
// coefficient rounded to single precision.
OutlineMap part_outline_map(const Design& d, int i) {
  const PartMatrix& base = d.matrices[0];
  const PartMatrix& part = d.matrices[i];
  const double a0 = base.a, b0 = base.b, c0 = base.c, d0 = base.d;
  const double ai = part.a, bi = part.b, ci = part.c, di = part.d;
  const double mx = d.parts[i].move_x, my = d.parts[i].move_y;
  return {static_cast<float>(ai * a0 + ci * b0),
          static_cast<float>(bi * a0 + di * b0),
          static_cast<float>(ai * c0 + ci * d0),
          static_cast<float>(bi * c0 + di * d0),
          static_cast<float>((mx * a0 + my * b0) + d.parts[0].move_x),
          static_cast<float>((mx * c0 + my * d0) + d.parts[0].move_y),
          d.aspect};
}

ScreenPoint outline_point(const OutlineMap& map, const DesignPoint& point) {
  const double x = point.x, y = point.y;
  return {trunc_to_int16(x * map.A + y * map.B + map.E),
          trunc_to_int16((x * map.C + y * map.D + map.F) * map.aspect)};
}

namespace {

void draw_cached_row(int row) {
  draw_closed_outline(outline_x[row], outline_y[row], design.point_count);
}

// A row just cached. With no vertices it is only the closing line, from
// where the last drawing ended.
void draw_new_row(int row) {
  if (design.point_count > 0) {
    draw_cached_row(row);
  } else {
    line_to(outline_x[row][0], outline_y[row][0]);
  }
}

void draw_marker() {
  move_to(marker_lines[marker_stem_start].x, marker_lines[marker_stem_start].y);
  line_to(marker_lines[marker_stem_end].x, marker_lines[marker_stem_end].y);
  move_to(marker_lines[marker_bar_start].x, marker_lines[marker_bar_start].y);
  line_to(marker_lines[marker_bar_end].x, marker_lines[marker_bar_end].y);
}

// Part i's level-1 copy, through the same map as part_outline_map gives.
void draw_part_outline(int i) {
  const PartMatrix& base = design.matrices[0];
  const PartMatrix& part = design.matrices[i];
  const double a0 = base.a, b0 = base.b, c0 = base.c, d0 = base.d;
  const double ai = part.a, bi = part.b, ci = part.c, di = part.d;
  const double mx = design.parts[i].move_x, my = design.parts[i].move_y;
  const double A = static_cast<float>(ai * a0 + ci * b0);
  const double B = static_cast<float>(bi * a0 + di * b0);
  const double C = static_cast<float>(ai * c0 + ci * d0);
  const double D = static_cast<float>(bi * c0 + di * d0);
  const double E = static_cast<float>((mx * a0 + my * b0) + design.parts[0].move_x);
  const double F = static_cast<float>((mx * c0 + my * d0) + design.parts[0].move_y);
  const double aspect = design.aspect;
  for (int j = 0; j < design.point_count; ++j) {
    const double x = design.points[j].x, y = design.points[j].y;
    const int16_t sx = trunc_to_int16(x * A + y * B + E);
    const int16_t sy = trunc_to_int16((x * C + y * D + F) * aspect);
    outline_x[i][j] = sx;
    outline_y[i][j] = sy;
  }
  draw_new_row(i);
}

bool part_outline_shown(int i, int16_t show_all_parts) {
  return design.current_part == 0 || i == design.current_part || show_all_parts != 0;
}

}  // namespace

void draw_outline(int16_t show_all_parts) {
  marker_points(design, marker_lines);

  set_color(design.colors[1][0]);
  for (int j = 0; j < design.point_count; ++j) {
    const ScreenPoint p = design_to_screen(design.points[j].x, design.points[j].y);
    outline_x[0][j] = p.x;
    outline_y[0][j] = p.y;
  }
  draw_new_row(0);

  for (int i = 1; i <= design.part_count; ++i) {
    if (!part_outline_shown(i, show_all_parts)) continue;
    set_color(design.colors[i][design.level_count]);
    draw_part_outline(i);
  }

  set_color(marker_color);
  draw_marker();
}

void erase_outline() {
  set_color(0);
  draw_cached_row(0);
  for (int i = 1; i <= design.part_count; ++i)
    if (design.current_part == 0 || i == design.current_part) draw_cached_row(i);
  draw_marker();
}
