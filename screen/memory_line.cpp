// Lines on the in-memory screen, clipped exactly and in time proportional to
// the part that is visible.
#include <algorithm>
#include <array>
#include <cstdint>

#include "screen/memory_screen.h"

// Pixel rule. The major axis is x when |dx| >= |dy|, else y; n = |major
// delta|, m = |minor delta|. Pixel i, for i = 0 to n, lies i steps from the
// start along the major axis and floor((2*i*m + n) / (2*n)) steps along the
// minor axis, both toward the end point: the minor offset i*m/n rounded with
// halves going away from the start, which is Bresenham's line walked from the
// start point. A line and its reverse can differ where a half falls.
//
// The pixels of a line run monotonically along both axes, so the ones inside
// the clip region are one unbroken run of i. The clipped line finds the ends
// of that run in closed form and walks only the run, drawing exactly the
// pixels the whole line would draw there.

namespace {

// Lines of up to eight pixels are drawn from a table, without branching on
// their direction or slope: entry [x going left][y going up][|dx|][|dy|]
// holds the pixel offsets, from the start pixel, that the rule above gives.
// Offsets past the end repeat the end point, so the fixed eight stores only
// ever write the line's own pixels.
constexpr int short_line_limit = 7;  // the largest |dx| and |dy| in the table
constexpr int short_line_pixels = short_line_limit + 1;
static_assert((short_line_pixels & short_line_limit) == 0,
              "(ax | ay) <= short_line_limit tests both");
using ShortLine = std::array<int16_t, short_line_pixels>;
using ShortLineTable = std::array<
    std::array<std::array<std::array<ShortLine, short_line_pixels>, short_line_pixels>, 2>, 2>;

constexpr ShortLineTable make_short_lines() {
  ShortLineTable table{};
  for (int left = 0; left < 2; ++left) {
    for (int up = 0; up < 2; ++up) {
      for (int ax = 0; ax <= short_line_limit; ++ax) {
        for (int ay = 0; ay <= short_line_limit; ++ay) {
          const int n = std::max(ax, ay);
          const int m = std::min(ax, ay);
          for (int i = 0; i < short_line_pixels; ++i) {
            const int k = std::min(i, n);
            const int minor = n == 0 ? 0 : (2 * k * m + n) / (2 * n);
            const int x = ax >= ay ? k : minor;
            const int y = ax >= ay ? minor : k;
            table[left][up][ax][ay][i] =
                static_cast<int16_t>((left ? -x : x) + (up ? -y : y) * screen_width);
          }
        }
      }
    }
  }
  return table;
}
constexpr ShortLineTable short_lines = make_short_lines();

// Draws count pixels from offset, walking the line with the error term e
// (the remainder of 2*i*m + n modulo 2*n, less 2*n).
inline void walk(int offset, int count, int major_step, int minor_step, int e, int two_m, int two_n,
                 uint8_t color) {
  uint8_t* const pixels = &memory_screen.pixels[0][0];
  pixels[offset] = color;
  for (int k = 1; k < count; ++k) {
    offset += major_step;
    e += two_m;
    if (e >= 0) {
      offset += minor_step;
      e -= two_n;
    }
    pixels[offset] = color;
  }
}

// A longer line wholly inside the clip region, kept out of line like the
// clipped one.
[[gnu::noinline]] void draw_inside(int start, int ax, int ay, int x_step, int y_step,
                                   uint8_t color) {
  if (ax >= ay) {
    walk(start, ax + 1, x_step, y_step, -ax, 2 * ay, 2 * ax, color);
  } else {
    walk(start, ay + 1, y_step, x_step, -ay, 2 * ax, 2 * ay, color);
  }
}

// The steps k >= 0 for which start + direction * k lies in [low, high].
struct StepRange {
  int64_t first = 0;
  int64_t last = 0;
};

StepRange steps_inside(int start, int direction, int low, int high) {
  if (direction > 0) return {low - start, high - start};
  return {start - high, start - low};
}

int64_t ceil_div(int64_t numerator, int64_t denominator) {  // both positive
  return (numerator + denominator - 1) / denominator;
}

// Kept out of line so that the common case, a line wholly inside, stays small.
[[gnu::noinline]] void draw_clipped(int x0, int y0, int x1, int y1) {
  const MemoryScreen& s = memory_screen;
  // Both ends beyond the same edge: nothing to draw.
  if ((x0 < s.clip_x1 && x1 < s.clip_x1) || (x0 > s.clip_x2 && x1 > s.clip_x2) ||
      (y0 < s.clip_y1 && y1 < s.clip_y1) || (y0 > s.clip_y2 && y1 > s.clip_y2)) {
    return;
  }
  const int dx = x1 - x0;
  const int dy = y1 - y0;
  const int ax = dx < 0 ? -dx : dx;
  const int ay = dy < 0 ? -dy : dy;
  const bool x_major = ax >= ay;
  const int n = x_major ? ax : ay;
  const int m = x_major ? ay : ax;
  const int x_direction = dx < 0 ? -1 : 1;
  const int y_direction = dy < 0 ? -1 : 1;

  const StepRange x_steps = steps_inside(x0, x_direction, s.clip_x1, s.clip_x2);
  const StepRange y_steps = steps_inside(y0, y_direction, s.clip_y1, s.clip_y2);
  const StepRange major = x_major ? x_steps : y_steps;
  const StepRange minor = x_major ? y_steps : x_steps;  // in minor offsets

  int64_t first = std::max<int64_t>(0, major.first);
  int64_t last = std::min<int64_t>(n, major.last);
  if (minor.last < 0 || minor.first > m) return;
  if (m > 0) {
    // offset(i) >= k  <=>  i >= (2*n*k - n) / (2*m)
    if (minor.first > 0)
      first = std::max(first, ceil_div(2 * int64_t{n} * minor.first - n, 2 * int64_t{m}));
    // offset(i) <= k  <=>  i < (2*n*k + n) / (2*m)
    if (minor.last < m)
      last = std::min(last, ceil_div(2 * int64_t{n} * minor.last + n, 2 * int64_t{m}) - 1);
  }
  if (first > last) return;

  const int64_t two_n = 2 * int64_t{n};
  const int64_t numerator = 2 * first * m + n;
  const int64_t offset = two_n > 0 ? numerator / two_n : 0;
  const int64_t remainder = two_n > 0 ? numerator % two_n : 0;
  const int64_t major_at = first;
  const int x = static_cast<int>(x0 + x_direction * (x_major ? major_at : offset));
  const int y = static_cast<int>(y0 + y_direction * (x_major ? offset : major_at));
  const int x_step = x_direction;
  const int y_step = y_direction * screen_width;
  walk(y * screen_width + x, static_cast<int>(last - first + 1), x_major ? x_step : y_step,
       x_major ? y_step : x_step, static_cast<int>(remainder - two_n), 2 * m, 2 * n, s.color);
}

// What drawing a line reads of the screen, read once for a whole outline:
// every pixel written may alias the screen's fields.
struct Pen {
  int clip_x1 = 0;
  int clip_y1 = 0;
  unsigned clip_width = 0;
  unsigned clip_height = 0;
  uint8_t color = 0;
  uint8_t* pixels = nullptr;
};

Pen screen_pen() {
  MemoryScreen& s = memory_screen;
  return {s.clip_x1,
          s.clip_y1,
          static_cast<unsigned>(s.clip_x2 - s.clip_x1),
          static_cast<unsigned>(s.clip_y2 - s.clip_y1),
          s.color,
          &s.pixels[0][0]};
}

// Both ends inside the clip region: then the whole line is.
[[gnu::always_inline]] inline bool wholly_inside(const Pen& pen, int x0, int y0, int x, int y) {
  return (static_cast<unsigned>(x0 - pen.clip_x1) <= pen.clip_width) &
         (static_cast<unsigned>(x - pen.clip_x1) <= pen.clip_width) &
         (static_cast<unsigned>(y0 - pen.clip_y1) <= pen.clip_height) &
         (static_cast<unsigned>(y - pen.clip_y1) <= pen.clip_height);
}

// A line's directions and lengths along x and y.
struct LineSteps {
  int x_sign = 0;  // 0 or -1, so that no branch depends on the direction
  int y_sign = 0;
  int ax = 0;
  int ay = 0;
};

[[gnu::always_inline]] inline LineSteps line_steps(int x0, int y0, int x, int y) {
  const int dx = x - x0;
  const int dy = y - y0;
  const int x_sign = dx >> 31;
  const int y_sign = dy >> 31;
  return {x_sign, y_sign, (dx ^ x_sign) - x_sign, (dy ^ y_sign) - y_sign};
}

// Draws a line wholly inside when it is short, from the table, and says
// whether it was.
[[gnu::always_inline]] inline bool drew_short_inside(const Pen& pen, int x0, int y0, int x, int y,
                                                     const LineSteps& steps) {
  uint8_t* const pixels = pen.pixels;
  const uint8_t color = pen.color;
  const int start = y0 * screen_width + x0;
  if ((steps.ax | steps.ay) <= 1) {  // one or two pixels: just the ends
    pixels[start] = color;
    pixels[y * screen_width + x] = color;
    return true;
  }
  if ((steps.ax | steps.ay) <= short_line_limit) {
    const ShortLine& line = short_lines[steps.x_sign & 1][steps.y_sign & 1][steps.ax][steps.ay];
    for (int16_t offset : line) pixels[start + offset] = color;
    return true;
  }
  return false;
}

// A line from (x0, y0) to (x, y) in graphics mode.
[[gnu::always_inline]] inline void pen_line(const Pen& pen, int x0, int y0, int x, int y) {
  if (wholly_inside(pen, x0, y0, x, y)) {
    const LineSteps steps = line_steps(x0, y0, x, y);
    if (drew_short_inside(pen, x0, y0, x, y, steps)) return;
    draw_inside(y0 * screen_width + x0, steps.ax, steps.ay, steps.x_sign | 1,
                (steps.y_sign | 1) * screen_width, pen.color);
    return;
  }
  draw_clipped(x0, y0, x, y);
}

}  // namespace

void mem_line_to(int16_t x, int16_t y) {
  MemoryScreen& s = memory_screen;
  const int x0 = s.x;
  const int y0 = s.y;
  s.x = x;
  s.y = y;
  if (!s.graphics) return;
  ++s.changes;
  pen_line(screen_pen(), x0, y0, x, y);
}

namespace {

// The lines from each vertex of an outline to the next.
template <typename Coordinate>
void open_outline(const Pen& pen, const Coordinate* xs, const Coordinate* ys, int count) {
  int x = static_cast<int16_t>(xs[0]);
  int y = static_cast<int16_t>(ys[0]);
  for (int j = 1; j < count; ++j) {
    const auto next_x = static_cast<int16_t>(xs[j]);
    const auto next_y = static_cast<int16_t>(ys[j]);
    pen_line(pen, x, y, next_x, next_y);
    x = next_x;
    y = next_y;
  }
}

#if defined(__EMSCRIPTEN__)
// The browser's calls save no registers, so a loop with a call in it,
// however rare, keeps its values in memory. The short lines wholly inside,
// nearly all of those Draw makes, are drawn first in a loop that calls
// nothing; if any line was not, every line is drawn again: they all have
// the pen's one colour, so drawing a pixel twice, or in another order,
// changes nothing. When the whole outline lies inside the clip region, as
// it mostly does, no line needs the test.
template <typename Coordinate>
bool outline_inside(const Pen& pen, const Coordinate* xs, const Coordinate* ys, int count) {
  unsigned outside = 0;
  for (int j = 0; j < count; ++j) {
    outside |= static_cast<unsigned>(
        (static_cast<unsigned>(static_cast<int16_t>(xs[j]) - pen.clip_x1) > pen.clip_width) |
        (static_cast<unsigned>(static_cast<int16_t>(ys[j]) - pen.clip_y1) > pen.clip_height));
  }
  return outside == 0;
}

// Whether every line of open_outline was short and inside, and so drawn.
template <bool inside, typename Coordinate>
bool drew_short_lines(const Pen& pen, const Coordinate* xs, const Coordinate* ys, int count) {
  int x = static_cast<int16_t>(xs[0]);
  int y = static_cast<int16_t>(ys[0]);
  bool all_drawn = true;
  for (int j = 1; j < count; ++j) {
    const int next_x = static_cast<int16_t>(xs[j]);
    const int next_y = static_cast<int16_t>(ys[j]);
    all_drawn &= (inside || wholly_inside(pen, x, y, next_x, next_y)) &&
                 drew_short_inside(pen, x, y, next_x, next_y, line_steps(x, y, next_x, next_y));
    x = next_x;
    y = next_y;
  }
  return all_drawn;
}
#endif

// The lines of an outline, from each vertex to the next and from the last
// back to the first, with the pen read once.
template <typename Coordinate>
void closed_outline(const Coordinate* xs, const Coordinate* ys, int count) {
  MemoryScreen& s = memory_screen;
  const auto x0 = static_cast<int16_t>(xs[0]);
  const auto y0 = static_cast<int16_t>(ys[0]);
  s.x = x0;
  s.y = y0;
  if (!s.graphics) return;
  s.changes += static_cast<uint32_t>(count > 1 ? count : 1);
  const Pen pen = screen_pen();
#if defined(__EMSCRIPTEN__)
  const bool drawn = outline_inside(pen, xs, ys, count)
                         ? drew_short_lines<true>(pen, xs, ys, count)
                         : drew_short_lines<false>(pen, xs, ys, count);
  if (!drawn) open_outline(pen, xs, ys, count);
#else
  open_outline(pen, xs, ys, count);
#endif
  const int last = count > 1 ? count - 1 : 0;
  pen_line(pen, static_cast<int16_t>(xs[last]), static_cast<int16_t>(ys[last]), x0, y0);
}

}  // namespace

void mem_closed_outline(const int32_t* xs, const int32_t* ys, int count) {
  closed_outline(xs, ys, count);
}

void mem_closed_outline(const int16_t* xs, const int16_t* ys, int count) {
  closed_outline(xs, ys, count);
}
