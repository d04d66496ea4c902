// The triangle demonstration: a Sierpinski triangle drawn recursively, then
// painted by random iteration, with a key wait after each picture.
#include "triangle/triangle.h"

#include <cstdint>

#include "common/convert.h"
#include "common/part.h"
#include "common/rand.h"
#include "screen/screen.h"

namespace {

constexpr int corner_count = 3;
constexpr int16_t seed_x[corner_count] = {-200, 200, 0};
constexpr int16_t seed_y[corner_count] = {-200, -200, 200};

constexpr int part_count = 3;
constexpr PartTransform parts[part_count] = {
    {0.5f, 0.5f, 0.0f, 0.0f, -100.0f, -100.0f},
    {0.5f, 0.5f, 0.0f, 0.0f, 100.0f, -100.0f},
    {0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 100.0f},
};
PartMatrix matrices[part_count];

constexpr int16_t paint_points_limit = 10000;  // at most 9,999 points computed
constexpr int16_t unplotted_points = 8;        // the first points are not shown

// The map (A, B, C, D) with offset (E, F); one closed triangle per call.
void draw_triangles(float A, float B, float C, float D, float E, float F, int16_t levels) {
  levels = static_cast<int16_t>(levels - 1);
  int16_t sx[corner_count];
  int16_t sy[corner_count];
  for (int i = 0; i < corner_count; ++i) {
    const double x = static_cast<float>(seed_x[i]);
    const double y = static_cast<float>(seed_y[i]);
    sx[i] = trunc_to_int16(A * x + B * y + E);
    sy[i] = trunc_to_int16(C * x + D * y + F);
  }
  move_to(sx[2], sy[2]);
  line_to(sx[0], sy[0]);
  line_to(sx[1], sy[1]);
  line_to(sx[2], sy[2]);
  if (levels < 0) return;
  for (int j = 0; j < part_count; ++j) {
    const PartMatrix& m = matrices[j];
    const PartTransform& p = parts[j];
    // The part's map first, the current map after it.
    draw_triangles(static_cast<float>(double{A} * m.a + double{B} * m.c),
                   static_cast<float>(double{A} * m.b + double{B} * m.d),
                   static_cast<float>(double{C} * m.a + double{D} * m.c),
                   static_cast<float>(double{C} * m.b + double{D} * m.d),
                   static_cast<float>(double{A} * p.move_x + double{B} * p.move_y + E),
                   static_cast<float>(double{C} * p.move_x + double{D} * p.move_y + F), levels);
  }
}

// Random iteration, one equally likely part per point; any key stops it.
void paint_points(int16_t ox, int16_t oy) {
  float x = 0;
  float y = 0;
  uint32_t count = 0;
  for (;;) {
    if (key_pressed() != 0) return;  // the key is left waiting
    ++count;
    if (count == paint_points_limit) return;
    const int k = common::rand() % part_count;
    const PartMatrix& m = matrices[k];
    const PartTransform& p = parts[k];
    const auto next_x = static_cast<float>(double{m.a} * x + double{m.b} * y + p.move_x);
    const auto next_y = static_cast<float>(double{m.c} * x + double{m.d} * y + p.move_y);
    x = next_x;
    y = next_y;
    if (count > unplotted_points) {
      set_pixel(static_cast<int16_t>(trunc_to_int16(x) + ox),
                static_cast<int16_t>(trunc_to_int16(y) + oy));
    }
  }
}

}  // namespace

int triangle_main() {
  set_video_mode(video_mode_vga);  // the result is ignored
  clear_screen(clear_whole_screen);
  for (int i = 0; i < part_count; ++i) matrices[i] = part_matrix(parts[i]);
  draw_triangles(1, 0, 0, 1, 320, 240, 6);
  set_text_position(30, 1);
  out_text("Press any key to paint.");
  wait_for_whole_key();
  clear_screen(clear_whole_screen);
  paint_points(320, 240);
  set_text_position(30, 1);
  out_text("Press any key to exit.");
  wait_for_whole_key();
  set_video_mode(video_mode_restore);
  return 0;
}
