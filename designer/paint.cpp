// Paint: random iteration of the parts, each chosen in proportion to the
// area it keeps, coloured through the history of the parts chosen.
#include "designer/paint.h"

#include <cmath>

#include "common/rand.h"
#include "designer/design.h"
#include "designer/fractal.h"
#include "screen/screen.h"

namespace {

constexpr int warm_up_iterations = 8;
constexpr int32_t iteration_budget = 10000;
constexpr float zero_total_substitute = 0.01f;
constexpr double random_span = 32767.0;  // the largest value rand returns

struct Point {
  float x = 0;
  float y = 0;
};

void move_point(Point& p, int i) {
  const PartMatrix& m = design.matrices[i];
  const double x = p.x, y = p.y;
  p.x = static_cast<float>((m.a * x + m.b * y) + design.parts[i].move_x);
  p.y = static_cast<float>((m.c * x + m.d * y) + design.parts[i].move_y);
}

// A part's share of the random values, at least one. A scaled weight that is
// not finite (the scale overflowed for a tiny total) counts as 0.
int32_t threshold_step(float weight, float scale) {
  const double scaled = double{weight} * scale;
  int32_t step = 0;
  if (std::isfinite(scaled)) step = scaled >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(scaled);
  return step == 0 ? 1 : step;
}

int choose_part(const int32_t* part_threshold, int32_t r) {
  for (int p = 1; p < design.part_count; ++p)
    if (part_threshold[p] > r) return p;
  return design.part_count;
}

}  // namespace

// Thresholds are summed in 32 bits; steps saturate so the sum cannot wrap.
PaintSelection prepare_paint_selection(const Design& d) {
  PaintSelection s;
  for (int i = 1; i <= d.part_count; ++i) {
    const PartMatrix& m = d.matrices[i];
    s.weights[i] = static_cast<float>(std::fabs(double{m.a} * m.d - double{m.b} * m.c));
    s.total = static_cast<float>(double{s.total} + s.weights[i]);
  }
  if (s.total == 0.0f) s.total = zero_total_substitute;
  s.scale = static_cast<float>(random_span / s.total);
  int64_t running = 0;
  for (int i = 1; i <= d.part_count; ++i) {
    running += threshold_step(s.weights[i], s.scale);
    if (running > INT32_MAX) running = INT32_MAX;
    s.part_threshold[i] = static_cast<int32_t>(running);
  }
  return s;
}

void paint_fractal() {
  const int part_count = design.part_count;
  if (part_count <= 0) return;  // nothing to choose from
  const int levels = design.level_count;
  const PaintSelection selection = prepare_paint_selection(design);
  int16_t part_history[color_levels] = {};
  int position = 0;
  int32_t remaining = iteration_budget;
  Point point;

  for (int n = 0; n < warm_up_iterations; ++n) {
    const int i = common::rand() % part_count + 1;
    move_point(point, i);
    part_history[position] = static_cast<int16_t>(i);
    if (++position == levels) position = 0;
  }

  for (;;) {
    if (key_pressed() != 0) return;
    if (--remaining == 0) return;
    const int p = choose_part(selection.part_threshold, common::rand());
    move_point(point, p);
    part_history[position] = static_cast<int16_t>(p);
    const int k = common::rand() % levels;
    const int j = paint_history_entry(position, k, levels);
    const int16_t color = design.colors[part_history[j]][paint_color_column(k)];
    if (color > 0) {
      set_color(color);
      const ScreenPoint s = design_to_screen(point.x, point.y);
      set_pixel(s.x, s.y);
    }
    if (++position == levels) position = 0;
  }
}
