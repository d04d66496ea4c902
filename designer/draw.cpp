// Draw: the design's copies of copies, depth first, to level_count levels.
#include <cmath>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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

[[gnu::noinline]] void load_seed_points() {
  for (int j = 0; j < padded_points; ++j) {
    seed_x[j] = j < design.point_count ? design.points[j].x : 0.0;
    seed_y[j] = j < design.point_count ? design.points[j].y : 0.0;
  }
}

struct DepthGuard {
  [[gnu::always_inline]] DepthGuard() {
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

// The seed polygon's vertices under (a b; c d) + (e, f) as pixels, each
// truncated into 16 bits on its own.
void wrapped_seed_pixels(double a, double b, double c, double d, double e, double f, int32_t* px,
                         int32_t* py) {
  for (int j = 0; j < design.point_count; ++j) {
    const auto sx = static_cast<float>((seed_x[j] * a + seed_y[j] * b) + e);
    const auto sy = static_cast<float>((seed_x[j] * c + seed_y[j] * d) + f);
    px[j] = trunc_to_int16(sx);
    py[j] = trunc_to_int16(sy * double{design.aspect});
  }
}

// The same pixels. When every value lies inside 16 bits (NaN fails the
// test), a plain cast truncates exactly as trunc_to_int16 does, and the
// loops vectorise.
#if defined(__wasm_simd128__)
// The browser's compiler leaves most of the plain loops (the other builds',
// below) scalar, and each of its conversions tests its range; here two
// vertices at a time go through vectors, with the same operations in the
// same order, so the same values.
// Its optimiser would still make the float-and-back and the truncation of
// the rows scalar: a pmin of a value with itself, which it cannot see
// through, keeps the first vector, and the rows are truncated as doubles,
// exactly, then read from the low bits of their sum with 1.5 * 2^52.
static_assert(padded_points % 2 == 0);
void seed_pixels(double a, double b, double c, double d, double e, double f, int32_t* px,
                 int32_t* py) {
  const v128_t va = wasm_f64x2_splat(a), vb = wasm_f64x2_splat(b), vc = wasm_f64x2_splat(c);
  const v128_t vd = wasm_f64x2_splat(d), ve = wasm_f64x2_splat(e), vf = wasm_f64x2_splat(f);
  const v128_t aspect = wasm_f64x2_splat(design.aspect);
  const v128_t float_limit = wasm_f32x4_splat(pixel_limit_float);
  const v128_t limit = wasm_f64x2_splat(pixel_limit);
  const v128_t low_bits_integer = wasm_f64x2_splat(6755399441055744.0);  // 1.5 * 2^52
  v128_t in_range = wasm_i32x4_splat(-1);
  for (int j = 0; j < padded_points; j += 2) {
    const v128_t x = wasm_v128_load(&seed_x[j]);
    const v128_t y = wasm_v128_load(&seed_y[j]);
    const v128_t sx = wasm_f32x4_demote_f64x2_zero(
        wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(x, va), wasm_f64x2_mul(y, vb)), ve));
    v128_t sy = wasm_f32x4_demote_f64x2_zero(
        wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(x, vc), wasm_f64x2_mul(y, vd)), vf));
    sy = wasm_f32x4_pmin(sy, sy);
    const v128_t row = wasm_f64x2_mul(wasm_f64x2_promote_low_f32x4(sy), aspect);
    // The upper two float lanes are zeros, inside the limit.
    in_range = wasm_v128_and(in_range, wasm_f32x4_lt(wasm_f32x4_abs(sx), float_limit));
    in_range = wasm_v128_and(in_range, wasm_f64x2_lt(wasm_f64x2_abs(row), limit));
    wasm_v128_store64_lane(&px[j], wasm_i32x4_trunc_sat_f32x4(sx), 0);
    const v128_t rows = wasm_f64x2_add(wasm_f64x2_trunc(row), low_bits_integer);
    wasm_v128_store64_lane(&py[j], wasm_i32x4_shuffle(rows, rows, 0, 2, 0, 2), 0);
  }
  if (!wasm_i32x4_all_true(in_range)) wrapped_seed_pixels(a, b, c, d, e, f, px, py);
}
#else
void seed_pixels(double a, double b, double c, double d, double e, double f, int32_t* px,
                 int32_t* py) {
  float sx[padded_points];
  float sy[padded_points];
  for (int j = 0; j < padded_points; ++j) {
    sx[j] = static_cast<float>((seed_x[j] * a + seed_y[j] * b) + e);
    sy[j] = static_cast<float>((seed_x[j] * c + seed_y[j] * d) + f);
  }
  const double aspect = design.aspect;
  double row[padded_points];
  for (int j = 0; j < padded_points; ++j) row[j] = sy[j] * aspect;
  int in_range = 1;
  for (int j = 0; j < padded_points; ++j)
    in_range &= (std::fabs(sx[j]) < pixel_limit_float) & (std::fabs(row[j]) < pixel_limit);
  if (in_range == 0) {
    wrapped_seed_pixels(a, b, c, d, e, f, px, py);
    return;
  }
  // 32-bit pixels, so that the conversion loop vectorises; all fit 16 bits.
  for (int j = 0; j < padded_points; ++j) {
    px[j] = static_cast<int32_t>(sx[j]);
    py[j] = static_cast<int32_t>(row[j]);
  }
}
#endif

void draw_seed_polygon(double a, double b, double c, double d, double e, double f) {
  int32_t px[padded_points] = {};
  int32_t py[padded_points] = {};
  seed_pixels(a, b, c, d, e, f, px, py);
  draw_closed_outline(px, py, design.point_count);
}

// The map of part i's copy inside the copy under (a b; c d) + (e, f).
struct Map {
  float a, b, c, d, e, f;
};

Map child_map(double da, double db, double dc, double dd, double de, double df, int i) {
  const PartMatrix& m = design.matrices[i];
  const double mx = design.parts[i].move_x, my = design.parts[i].move_y;
  return {
      static_cast<float>(da * m.a + db * m.c),      static_cast<float>(da * m.b + db * m.d),
      static_cast<float>(dc * m.a + dd * m.c),      static_cast<float>(dc * m.b + dd * m.d),
      static_cast<float>((da * mx + db * my) + de), static_cast<float>((dc * mx + dd * my) + df)};
}

// While drawing is unseen, outlines are counted instead of drawn: the
// picture waits in the screen's log as the first so many outlines of this
// Draw, and is drawn only if no clear wipes it out first. Every key check
// is still made, but a copy whose checks no key can reach is counted whole.

// The outlines of a copy with levels_to_go levels under it, saturating.
int64_t outlines_of_copy(int16_t levels_to_go) {
  const int64_t parts = design.part_count;
  int64_t outlines = 1;
  for (int level = 0; level <= levels_to_go; ++level) {
    if (parts > 0 && outlines > (INT64_MAX - 1) / parts) return INT64_MAX;
    outlines = 1 + parts * outlines;
  }
  return outlines;
}

// Where an outline leaves the current position: its first vertex.
void move_to_first_vertex(const Map& map) {
  const float sx = static_cast<float>((seed_x[0] * map.a + seed_y[0] * map.b) + map.e);
  const float sy = static_cast<float>((seed_x[0] * map.c + seed_y[0] * map.d) + map.f);
  move_to(trunc_to_int16(sx), trunc_to_int16(sy * double{design.aspect}));
}

// Counts the copy under map whole when no key can come during its checks,
// leaving colour and position as drawing it would.
bool count_unseen_copy(Map map, int16_t levels_to_go) {
  const int64_t outlines = outlines_of_copy(levels_to_go);
  if (quiet_key_checks() < outlines) return false;
  skip_key_checks(outlines);
  count_deferred_drawing(outlines);
  const int last = design.part_count;
  for (int16_t level = levels_to_go; level >= 0 && last > 0; --level) {
    map = child_map(map.a, map.b, map.c, map.d, map.e, map.f, last);
    if (level == 0) set_color(design.colors[last][design.level_count]);
  }
  move_to_first_vertex(map);
  return true;
}

// Draws the first outlines_left outlines of a Draw, in its order, without
// key checks: a deferred picture that is still to be seen.
void draw_outlines(const Map& map, int16_t levels_to_go, int64_t& outlines_left) {
  --levels_to_go;
  if (outlines_left <= 0) return;
  --outlines_left;
  draw_seed_polygon(map.a, map.b, map.c, map.d, map.e, map.f);
  if (levels_to_go < 0) return;
  for (int i = 1; i <= design.part_count && outlines_left > 0; ++i) {
    set_color(design.colors[i][design.level_count - levels_to_go]);
    draw_outlines(child_map(map.a, map.b, map.c, map.d, map.e, map.f, i), levels_to_go,
                  outlines_left);
  }
}

void draw_deferred(const DeferredDrawing& drawing) {
  const DepthGuard guard;
  const float* v = drawing.values;
  int64_t outlines_left = drawing.count;
  draw_outlines({v[0], v[1], v[2], v[3], v[4], v[5]}, drawing.levels, outlines_left);
}

}  // namespace

void draw_fractal(float a, float b, float c, float d, float e, float f, int16_t levels_to_go) {
  if (draw_depth == 0 && drawing_unseen())
    defer_drawing({.draw = draw_deferred, .values = {a, b, c, d, e, f}, .levels = levels_to_go});
  const DepthGuard guard;
  --levels_to_go;
  if (drawing_unseen() && count_unseen_copy({a, b, c, d, e, f}, levels_to_go)) return;
  if (escape_requested()) return;
  const double da = a, db = b, dc = c, dd = d, de = e, df = f;
  if (drawing_unseen()) {
    count_deferred_drawing(1);
    move_to_first_vertex({a, b, c, d, e, f});
  } else {
    draw_seed_polygon(da, db, dc, dd, de, df);
  }
  if (levels_to_go < 0) return;
  for (int i = 1; i <= design.part_count; ++i) {
    set_color(design.colors[i][design.level_count - levels_to_go]);
    const Map child = child_map(da, db, dc, dd, de, df, i);
    draw_fractal(child.a, child.b, child.c, child.d, child.e, child.f, levels_to_go);
  }
}
