// Draw: the design's copies of copies, depth first, to level_count levels.
#include "common/convert.h"
#include "designer/design.h"
#include "designer/render.h"
#include "screen/screen.h"

namespace {

// True when ESC is waiting: then it is waiting again for the caller, and
// every pending call finds it at its own poll. Other keys are dropped.
bool escape_requested() {
  if (key_pressed() == 0) return false;
  if (get_key() != escape_key) return false;
  unget_key(escape_key);
  return true;
}

void draw_seed_polygon(double a, double b, double c, double d, double e, double f) {
  const double aspect = design.aspect;
  const DesignPoint* const points = design.points;
  const int count = design.point_count;
  int16_t first_x = 0, first_y = 0;
  for (int j = 0; j < count; ++j) {
    const double x = points[j].x, y = points[j].y;
    const float sx = static_cast<float>((x * a + y * b) + e);
    const float sy = static_cast<float>((x * c + y * d) + f);
    const int16_t px = trunc_to_int16(sx);
    const int16_t py = trunc_to_int16(sy * aspect);
    if (j == 0) {
      first_x = px;
      first_y = py;
      move_to(px, py);
    } else {
      line_to(px, py);
    }
  }
  line_to(first_x, first_y);
}

}  // namespace

void draw_fractal(float a, float b, float c, float d, float e, float f, int16_t levels_to_go) {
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
