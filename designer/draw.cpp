// Draw: the design's copies of copies, depth first, to level_count levels.
#include <cmath>

#include "common/convert.h"
#include "designer/design.h"
#include "designer/fractal.h"
#include "keys/key_codes.h"
#include "screen/screen.h"

namespace {

// With millions of outlines of one or two pixels each, the vertex arithmetic
// and the line set-up are the whole cost of Draw. The seed polygon is copied
// once per picture into padded double arrays, so the per-copy loop has a
// fixed trip count and no calls, and the compiler can vectorise it.
constexpr int padded_points = max_points + 1;
double seed_x[padded_points] = {};
double seed_y[padded_points] = {};
int draw_depth = 0;                      // nesting of draw_fractal calls; 0 outside a picture
constexpr double pixel_limit = 32768.0;  // |value| below it truncates into 16 bits
constexpr float pixel_limit_float = 32768.0f;

void load_seed_points() {
  for (int j = 0; j < padded_points; ++j) {
    seed_x[j] = j < design.point_count ? design.points[j].x : 0.0;
    seed_y[j] = j < design.point_count ? design.points[j].y : 0.0;
  }
}

struct DepthGuard {
  DepthGuard() {
    if (draw_depth++ == 0) load_seed_points();
  }
  ~DepthGuard() { --draw_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// True when ESC is waiting: then it is waiting again for the caller, and
// every pending call finds it at its own poll. Other keys are dropped.
bool escape_requested() {
  if (key_pressed() == 0) return false;
  if (get_key() != escape_key) return false;
  unget_key(escape_key);
  return true;
}

void draw_seed_polygon(double a, double b, double c, double d, double e, double f) {
  float sx[padded_points];
  float sy[padded_points];
  for (int j = 0; j < padded_points; ++j) {
    sx[j] = static_cast<float>((seed_x[j] * a + seed_y[j] * b) + e);
    sy[j] = static_cast<float>((seed_x[j] * c + seed_y[j] * d) + f);
  }
  const double aspect = design.aspect;
  double row[padded_points];
  for (int j = 0; j < padded_points; ++j) row[j] = sy[j] * aspect;
  // When every value lies inside 16 bits (NaN fails the test), a plain cast
  // truncates exactly as trunc_to_int16 does, and the loop vectorises.
  int in_range = 1;
  for (int j = 0; j < padded_points; ++j)
    in_range &= (std::fabs(sx[j]) < pixel_limit_float) & (std::fabs(row[j]) < pixel_limit);
  // 32-bit pixels, so that the conversion loop vectorises; all fit 16 bits.
  int32_t px[padded_points] = {};
  int32_t py[padded_points] = {};
  const int count = design.point_count;
  if (in_range != 0) {
    for (int j = 0; j < padded_points; ++j) {
      px[j] = static_cast<int32_t>(sx[j]);
      py[j] = static_cast<int32_t>(row[j]);
    }
  } else {
    for (int j = 0; j < count; ++j) {
      px[j] = trunc_to_int16(sx[j]);
      py[j] = trunc_to_int16(row[j]);
    }
  }
  move_to(static_cast<int16_t>(px[0]), static_cast<int16_t>(py[0]));
  for (int j = 1; j < count; ++j) line_to(static_cast<int16_t>(px[j]), static_cast<int16_t>(py[j]));
  line_to(static_cast<int16_t>(px[0]), static_cast<int16_t>(py[0]));
}

}  // namespace

void draw_fractal(float a, float b, float c, float d, float e, float f, int16_t levels_to_go) {
  const DepthGuard guard;
  --levels_to_go;
  if (escape_requested()) return;
  const double da = a, db = b, dc = c, dd = d, de = e, df = f;
  draw_seed_polygon(da, db, dc, dd, de, df);
  if (levels_to_go < 0) return;
  for (int i = 1; i <= design.part_count; ++i) {
    const PartMatrix& m = design.matrices[i];
    const double mx = design.parts[i].move_x, my = design.parts[i].move_y;
    set_color(design.colors[i][design.level_count - levels_to_go]);
    draw_fractal(static_cast<float>(da * m.a + db * m.c), static_cast<float>(da * m.b + db * m.d),
                 static_cast<float>(dc * m.a + dd * m.c), static_cast<float>(dc * m.b + dd * m.d),
                 static_cast<float>((da * mx + db * my) + de),
                 static_cast<float>((dc * mx + dd * my) + df), levels_to_go);
  }
}
