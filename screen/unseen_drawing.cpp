// The log of unseen drawing: lines and pixels with the colour and clip
// region they were drawn with, and the pictures that programs left to be
// drawn, each drawn in order when the log is.
#include "screen/unseen_drawing.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "screen/memory_screen.h"
#include "screen/screen.h"

bool unseen_drawing = false;

namespace {

// What drawing reads besides the pixels.
struct DrawingState {
  bool graphics = false;
  uint8_t color = 0;
  uint8_t text_color = 0;
  int16_t x = 0, y = 0;
  int16_t clip_x1 = 0, clip_y1 = 0, clip_x2 = 0, clip_y2 = 0;
  int16_t window_top = 0, window_left = 0, window_bottom = 0, window_right = 0;
  int16_t text_row = 0, text_column = 0;
  bool wrap = false;
};

DrawingState current_state() {
  const MemoryScreen& s = memory_screen;
  return {s.graphics,     s.color,    s.text_color,  s.x,          s.y,           s.clip_x1,
          s.clip_y1,      s.clip_x2,  s.clip_y2,     s.window_top, s.window_left, s.window_bottom,
          s.window_right, s.text_row, s.text_column, s.wrap};
}

void restore_state(const DrawingState& d) {
  MemoryScreen& s = memory_screen;
  s.graphics = d.graphics;
  s.color = d.color;
  s.text_color = d.text_color;
  s.x = d.x;
  s.y = d.y;
  s.clip_x1 = d.clip_x1;
  s.clip_y1 = d.clip_y1;
  s.clip_x2 = d.clip_x2;
  s.clip_y2 = d.clip_y2;
  s.window_top = d.window_top;
  s.window_left = d.window_left;
  s.window_bottom = d.window_bottom;
  s.window_right = d.window_right;
  s.text_row = d.text_row;
  s.text_column = d.text_column;
  s.wrap = d.wrap;
}

enum class Logged : uint8_t { line, pixel, picture, overdrawn };

// A line from (x0, y0) to (x1, y1), a pixel at (x0, y0), or the picture
// pictures[x0]; 12 bytes, so that long logs stay small.
struct LoggedDrawing {
  Logged kind = Logged::line;
  uint8_t color = 0;
  uint16_t clip = 0;  // into clips
  int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Clip {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct LoggedPicture {
  DeferredDrawing drawing;
  DrawingState state;
};

// A log this long is cut down to what is not overdrawn, or drawn when most
// of it is still to be seen: the memory it takes stays bounded.
constexpr size_t longest_log = size_t{1} << 20;
constexpr size_t most_clips = 65535;
constexpr size_t most_pictures = 32767;  // numbered in 16 bits

std::vector<LoggedDrawing> logged;
std::vector<Clip> clips;
std::vector<LoggedPicture> pictures;

// A line or pixel drawn again later with the same ends and clip region is
// overdrawn: the later one writes every pixel it wrote, and nothing in the
// log reads pixels. The newest of each shape is found by a hash of its
// shape, in a table of twice the longest log's size (index + 1, 0: free).
constexpr int shape_bits = 17;
constexpr size_t shape_slots = size_t{1} << shape_bits;
constexpr size_t most_shapes = shape_slots / 2;
size_t shapes = 0;  // slots in use
std::vector<uint32_t> newest_of_shape;

bool same_shape(const LoggedDrawing& a, const LoggedDrawing& b) {
  return a.kind == b.kind && a.clip == b.clip && a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 &&
         a.y1 == b.y1;
}

constexpr int shortest_looked_up = 48;  // pixels along the major axis

size_t shape_slot(const LoggedDrawing& d) {
  const auto bits = [](int16_t v) { return uint64_t{static_cast<uint16_t>(v)}; };
  const uint64_t ends = bits(d.x0) | bits(d.y0) << 16 | bits(d.x1) << 32 | bits(d.y1) << 48;
  const uint64_t shape =
      ends ^ ((uint64_t{d.clip} << 8 | static_cast<uint8_t>(d.kind)) * 0xff51afd7ed558ccdULL);
  return static_cast<size_t>((shape * 0x9e3779b97f4a7c15ULL) >> (64 - shape_bits));
}

// Makes logged[index] the newest of its shape, the one before it overdrawn.
[[gnu::noinline]] void note_newest(size_t index) {
  if (newest_of_shape.empty()) newest_of_shape.assign(shape_slots, 0);
  LoggedDrawing& d = logged[index];
  for (size_t slot = shape_slot(d);; slot = (slot + 1) & (shape_slots - 1)) {
    uint32_t& newest = newest_of_shape[slot];
    if (newest != 0 && !same_shape(logged[newest - 1], d)) continue;
    if (newest != 0) logged[newest - 1].kind = Logged::overdrawn;
    if (newest == 0) ++shapes;
    newest = static_cast<uint32_t>(index + 1);
    return;
  }
}

void forget_shapes() {
  if (shapes > 0) std::fill(newest_of_shape.begin(), newest_of_shape.end(), 0);
  shapes = 0;
}

// The log is full: drops what is overdrawn, or draws it all when that
// would not free half of it.
[[gnu::noinline]] void make_room() {
  size_t kept = 0;
  for (const LoggedDrawing& d : logged) kept += d.kind == Logged::overdrawn ? 0 : 1;
  if (kept > longest_log / 2 || shapes > most_shapes / 2) {
    draw_unseen_log();
    return;
  }
  forget_shapes();
  std::erase_if(logged, [](const LoggedDrawing& d) { return d.kind == Logged::overdrawn; });
  for (size_t i = 0; i < logged.size(); ++i) {
    const LoggedDrawing& d = logged[i];
    if (d.kind == Logged::line &&
        std::max(std::abs(d.x1 - d.x0), std::abs(d.y1 - d.y0)) >= shortest_looked_up)
      note_newest(i);
  }
}

// The clip region as one number, so that the drawing calls compare it with
// the last one logged at a glance.
uint64_t clip_bits(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const auto bits = [](int16_t v) { return uint64_t{static_cast<uint16_t>(v)}; };
  return bits(x1) | bits(y1) << 16 | bits(x2) << 32 | bits(y2) << 48;
}

uint64_t current_clip_bits() {
  const MemoryScreen& s = memory_screen;
  return clip_bits(s.clip_x1, s.clip_y1, s.clip_x2, s.clip_y2);
}

// clips.back() as clip_bits, while clips is not empty.
uint64_t last_clip_bits = 0;

[[gnu::noinline]] uint16_t new_clip() {
  const MemoryScreen& s = memory_screen;
  if (clips.size() == most_clips) draw_unseen_log();
  clips.push_back({s.clip_x1, s.clip_y1, s.clip_x2, s.clip_y2});
  last_clip_bits = current_clip_bits();
  return static_cast<uint16_t>(clips.size() - 1);
}

[[gnu::always_inline]] inline uint16_t current_clip() {
  if (current_clip_bits() == last_clip_bits && !clips.empty())
    return static_cast<uint16_t>(clips.size() - 1);
  return new_clip();
}

// Whether a line of one pixel at the current position writes only what the
// line logged last wrote: it ends there (both ends of a line are drawn), in
// the same colour and clip region. An outline shrunk to a dot draws its one
// pixel over and over.
bool repeats_last_end(int16_t x, int16_t y) {
  if (logged.empty()) return false;
  const LoggedDrawing& last = logged.back();
  return last.kind == Logged::line && last.x1 == x && last.y1 == y &&
         last.color == memory_screen.color && current_clip_bits() == last_clip_bits &&
         last.clip == clips.size() - 1;
}

// Inlined into the drawing calls, which come by the million.
[[gnu::always_inline]] inline void add(Logged kind, int16_t x0, int16_t y0, int16_t x1,
                                       int16_t y1) {
  if (logged.size() == longest_log) [[unlikely]]
    make_room();
  const uint16_t clip = current_clip();
  // Room for the whole log is taken once: no growth check on the way.
  if (logged.capacity() < longest_log) [[unlikely]]
    logged.reserve(longest_log);
  logged.push_back({kind, memory_screen.color, clip, x0, y0, x1, y1});
  // Short lines cost less to draw than to look up.
  const int width = x1 > x0 ? x1 - x0 : x0 - x1;
  const int height = y1 > y0 ? y1 - y0 : y0 - y1;
  if (kind == Logged::line && std::max(width, height) >= shortest_looked_up) {
    note_newest(logged.size() - 1);
    if (shapes == most_shapes) make_room();
  }
}

// No clip region of the log set on the screen: clips[] has fewer entries.
constexpr uint32_t no_clip_set = 65536;

// in_force: the entry of clips set on the screen, or no_clip_set; runs of
// drawing share one.
void apply(const LoggedDrawing& d, uint32_t& in_force) {
  MemoryScreen& s = memory_screen;
  if (d.kind == Logged::overdrawn) return;
  if (d.kind == Logged::picture) {
    const LoggedPicture& picture = pictures[static_cast<size_t>(d.x0)];
    restore_state(picture.state);
    picture.drawing.draw(picture.drawing);
    in_force = no_clip_set;
    return;
  }
  if (d.clip != in_force) {
    const Clip& clip = clips[d.clip];
    s.clip_x1 = clip.x1;
    s.clip_y1 = clip.y1;
    s.clip_x2 = clip.x2;
    s.clip_y2 = clip.y2;
    in_force = d.clip;
  }
  s.color = d.color;
  if (d.kind == Logged::pixel) {
    mem_set_pixel(d.x0, d.y0);
  } else {
    s.x = d.x0;
    s.y = d.y0;
    mem_line_to(d.x1, d.y1);
  }
}

}  // namespace

void begin_unseen_drawing() {
  if (unseen_drawing) return;
  drop_unseen_log();
  unseen_drawing = true;
}

void end_unseen_drawing() {
  if (!unseen_drawing) return;
  draw_unseen_log();
  unseen_drawing = false;
}

void stop_unseen_drawing() {
  drop_unseen_log();
  unseen_drawing = false;
}

void log_line_to(int16_t x, int16_t y) {
  MemoryScreen& s = memory_screen;
  if (s.graphics && !(x == s.x && y == s.y && repeats_last_end(x, y)))
    add(Logged::line, s.x, s.y, x, y);
  s.x = x;
  s.y = y;
}

namespace {

// A line to the vertex where the line logged just before ended is a pixel
// that line wrote in the same colour and clip: not logged, the same as
// log_line_to decides, without asking it (an outline shrunk to a dot).
template <typename Coordinate>
void closed_outline(const Coordinate* xs, const Coordinate* ys, int count) {
  mem_move_to(static_cast<int16_t>(xs[0]), static_cast<int16_t>(ys[0]));
  for (int j = 1; j < count; ++j) {
    if (j == 1 || xs[j] != xs[j - 1] || ys[j] != ys[j - 1])
      log_line_to(static_cast<int16_t>(xs[j]), static_cast<int16_t>(ys[j]));
  }
  if (count < 2 || xs[0] != xs[count - 1] || ys[0] != ys[count - 1])
    log_line_to(static_cast<int16_t>(xs[0]), static_cast<int16_t>(ys[0]));
}

}  // namespace

void log_closed_outline(const int32_t* xs, const int32_t* ys, int count) {
  closed_outline(xs, ys, count);
}

void log_closed_outline(const int16_t* xs, const int16_t* ys, int count) {
  closed_outline(xs, ys, count);
}

void log_set_pixel(int16_t x, int16_t y) {
  if (memory_screen.graphics) add(Logged::pixel, x, y, 0, 0);
}

void draw_unseen_log() {
  if (logged.empty()) return;
  const DrawingState live = current_state();
  // Pictures draw through the screen services, which must draw at once.
  const bool was_unseen = unseen_drawing;
  unseen_drawing = false;
  memory_screen.graphics = true;  // all was logged in a graphics mode
  uint32_t clip_in_force = no_clip_set;
  for (const LoggedDrawing& d : logged) apply(d, clip_in_force);
  unseen_drawing = was_unseen;
  restore_state(live);
  drop_unseen_log();
}

void drop_unseen_log() {
  forget_shapes();
  logged.clear();
  clips.clear();
  pictures.clear();
}

bool drawing_unseen() { return unseen_drawing; }

void defer_drawing(const DeferredDrawing& drawing) {
  if (!unseen_drawing || !memory_screen.graphics || drawing.draw == nullptr) return;
  if (logged.size() == longest_log) make_room();
  if (pictures.size() == most_pictures) draw_unseen_log();
  pictures.push_back({drawing, current_state()});
  logged.push_back({Logged::picture, 0, 0, static_cast<int16_t>(pictures.size() - 1), 0, 0, 0});
}

void count_deferred_drawing(int64_t done) {
  if (!logged.empty() && logged.back().kind == Logged::picture)
    pictures.back().drawing.count += done;
}
