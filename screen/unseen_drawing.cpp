// The log of unseen drawing: lines, closed outlines and pixels with the
// colour and clip region they were drawn with, and the pictures that
// programs left to be drawn, each drawn in order when the log is. What
// misses the clip region is not logged, nor what a later record overdraws.
#include "screen/unseen_drawing.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/uninitialised_array.h"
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

enum class Logged : uint8_t { line, pixel, picture, outline, overdrawn };

// A line from (x0, y0) to (x1, y1), a pixel at (x0, y0), the picture
// pictures[x0], or a closed outline whose vertices are kept apart (see
// outline_at); 12 bytes, so that long logs stay small.
struct LoggedDrawing {
  Logged kind = Logged::line;
  uint8_t color = 0;
  uint16_t clip = 0;  // into clips
  int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// An outline's first vertex in outline_points and how many it has, each 32
// bits in two coordinates' room.
uint32_t two_halves(int16_t low, int16_t high) {
  return uint32_t{static_cast<uint16_t>(low)} | uint32_t{static_cast<uint16_t>(high)} << 16;
}
int16_t low_half(uint32_t value) { return static_cast<int16_t>(value & 0xffffU); }
int16_t high_half(uint32_t value) { return static_cast<int16_t>(value >> 16); }
uint32_t outline_at(const LoggedDrawing& d) { return two_halves(d.x0, d.y0); }
uint32_t outline_count(const LoggedDrawing& d) { return two_halves(d.x1, d.y1); }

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

// The records in one array, taken whole at the first: the drawing calls
// add to it with no growth check on the way.
class LogRecords {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  LoggedDrawing& operator[](size_t index) { return records_[index]; }
  LoggedDrawing& back() { return records_[size_ - 1]; }
  LoggedDrawing* begin() { return records_.get(); }
  LoggedDrawing* end() { return records_.get() + size_; }
  void clear() { size_ = 0; }
  // At most longest_log records.
  [[gnu::always_inline]] void push_back(const LoggedDrawing& record) {
    if (records_ == nullptr) [[unlikely]]
      records_ = std::unique_ptr<LoggedDrawing[]>(new LoggedDrawing[longest_log]);
    records_[size_++] = record;
  }
  template <typename Predicate>
  void erase_if(Predicate drop) {
    size_ = static_cast<size_t>(std::remove_if(begin(), end(), drop) - begin());
  }

 private:
  std::unique_ptr<LoggedDrawing[]> records_;
  size_t size_ = 0;
};

LogRecords logged;
std::vector<Clip> clips;
std::vector<LoggedPicture> pictures;

// The vertices of the outlines logged, one after another, each x | y << 16
// so that two outlines compare a word a vertex; the array is taken whole at
// the first. An editing view redrawn on every key is a few outlines a key,
// each one record: an outline drawn, then erased in colour 0 by the next
// key, is overdrawn as a whole, and most keys leave only what can still be
// seen.
constexpr uint32_t most_outline_points = uint32_t{1} << 20;
constexpr int longest_outline = 256;  // vertices; longer ones are logged line by line
std::unique_ptr<uint32_t[]> outline_points;
uint32_t outline_points_used = 0;

uint32_t packed_point(int16_t x, int16_t y) { return two_halves(x, y); }

// A line or outline drawn again later with the same ends or vertices and
// clip region is overdrawn: the later one writes every pixel it wrote, and
// nothing in the log reads pixels. The newest of each shape is found by a
// hash of its shape, in a table of twice the longest log's size (index +
// 1, 0: free).
constexpr int shape_bits = 17;
constexpr size_t shape_slots = size_t{1} << shape_bits;
constexpr size_t most_shapes = shape_slots / 2;
size_t shapes = 0;  // slots in use
std::vector<uint32_t> newest_of_shape;

bool same_vertices(const LoggedDrawing& a, const LoggedDrawing& b) {
  const uint32_t count = outline_count(a);
  if (outline_count(b) != count) return false;
  const uint32_t* p = &outline_points[outline_at(a)];
  const uint32_t* q = &outline_points[outline_at(b)];
  for (uint32_t j = 0; j < count; ++j) {
    if (p[j] != q[j]) return false;
  }
  return true;
}

// The same pixels: the same kind and clip region, the same ends or the
// same vertices in the same order (a line and its reverse can differ).
bool same_shape(const LoggedDrawing& a, const LoggedDrawing& b) {
  if (a.kind != b.kind || a.clip != b.clip) return false;
  if (a.kind == Logged::outline) return same_vertices(a, b);
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

constexpr int shortest_looked_up = 48;  // pixels along the major axis

uint64_t mixed(uint64_t bits) { return bits * 0x9e3779b97f4a7c15ULL; }

// The hash of an outline's vertices, as log_outline takes it while copying them.
uint64_t mixed_points(uint64_t shape, uint32_t point) { return mixed(shape ^ point); }

uint64_t outline_shape(const uint32_t* points, uint32_t count) {
  uint64_t shape = count;
  for (uint32_t j = 0; j < count; ++j) shape = mixed_points(shape, points[j]);
  return shape;
}

uint64_t shape_bits_of(const LoggedDrawing& d) {
  if (d.kind == Logged::outline)
    return outline_shape(&outline_points[outline_at(d)], outline_count(d));
  return uint64_t{two_halves(d.x0, d.y0)} | uint64_t{two_halves(d.x1, d.y1)} << 32;
}

size_t shape_slot(const LoggedDrawing& d, uint64_t shape) {
  shape ^= (uint64_t{d.clip} << 8 | static_cast<uint8_t>(d.kind)) * 0xff51afd7ed558ccdULL;
  return static_cast<size_t>(mixed(shape) >> (64 - shape_bits));
}

// Makes logged[index] the newest of its shape (shape_bits_of it), the one
// before it overdrawn.
[[gnu::noinline]] void note_newest(size_t index, uint64_t shape) {
  if (newest_of_shape.empty()) newest_of_shape.assign(shape_slots, 0);
  LoggedDrawing& d = logged[index];
  for (size_t slot = shape_slot(d, shape);; slot = (slot + 1) & (shape_slots - 1)) {
    uint32_t& newest = newest_of_shape[slot];
    if (newest != 0 && !same_shape(logged[newest - 1], d)) continue;
    if (newest != 0) logged[newest - 1].kind = Logged::overdrawn;
    if (newest == 0) ++shapes;
    newest = static_cast<uint32_t>(index + 1);
    return;
  }
}

// A dot, a pixel or a line of one, writes its one pixel whatever its clip
// region, as only dots inside it are logged: a later dot at the same place
// overdraws it. The newest dot at each place is found at once here (index
// + 1 into logged); an entry may be stale, after the log was cut down or
// dropped, and is checked before use: any earlier dot at the same place is
// overdrawn all the same.
std::unique_ptr<uint32_t[]> newest_dot;

bool is_dot_at(const LoggedDrawing& d, int16_t x, int16_t y) {
  const bool dot =
      d.kind == Logged::pixel || (d.kind == Logged::line && d.x1 == d.x0 && d.y1 == d.y0);
  return dot && d.x0 == x && d.y0 == y;
}

// logged[index] is a dot inside its clip region.
void note_dot(size_t index) {
  if (newest_dot == nullptr) [[unlikely]]
    newest_dot = std::make_unique<uint32_t[]>(size_t{screen_width} * screen_height);
  const LoggedDrawing& d = logged[index];
  uint32_t& newest = newest_dot[static_cast<size_t>(d.y0 * screen_width + d.x0)];
  if (newest != 0 && newest - 1 < index && is_dot_at(logged[newest - 1], d.x0, d.y0))
    logged[newest - 1].kind = Logged::overdrawn;
  newest = static_cast<uint32_t>(index + 1);
}

void forget_shapes() {
  if (shapes > 0) std::fill(newest_of_shape.begin(), newest_of_shape.end(), 0);
  shapes = 0;
}

// Moves the vertices of the outlines still logged to the front, in order.
void pack_outline_points() {
  uint32_t packed = 0;
  for (LoggedDrawing& d : logged) {
    if (d.kind != Logged::outline) continue;
    const uint32_t at = outline_at(d);
    const uint32_t count = outline_count(d);
    if (at != packed) {
      std::copy(&outline_points[at], &outline_points[at] + count, &outline_points[packed]);
      d.x0 = low_half(packed);
      d.y0 = high_half(packed);
    }
    packed += count;
  }
  outline_points_used = packed;
}

bool looked_up(const LoggedDrawing& d) {
  return d.kind == Logged::outline ||
         (d.kind == Logged::line &&
          std::max(std::abs(d.x1 - d.x0), std::abs(d.y1 - d.y0)) >= shortest_looked_up);
}

// The log is full: drops what is overdrawn, or draws it all when that
// would not free half of it.
[[gnu::noinline]] void make_room() {
  size_t kept = 0;
  size_t kept_vertices = 0;
  for (const LoggedDrawing& d : logged) {
    kept += d.kind == Logged::overdrawn ? 0 : 1;
    kept_vertices += d.kind == Logged::outline ? outline_count(d) : 0;
  }
  if (kept > longest_log / 2 || shapes > most_shapes / 2 ||
      kept_vertices > most_outline_points / 2) {
    draw_unseen_log();
    return;
  }
  forget_shapes();
  logged.erase_if([](const LoggedDrawing& d) { return d.kind == Logged::overdrawn; });
  pack_outline_points();
  for (size_t i = 0; i < logged.size(); ++i) {
    if (looked_up(logged[i])) note_newest(i, shape_bits_of(logged[i]));
    if (is_dot_at(logged[i], logged[i].x0, logged[i].y0)) note_dot(i);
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

// Whether a dot at (x, y) writes only what the line logged last wrote: it
// ends there (both ends of a line are drawn), in the same colour and clip
// region. An outline shrunk to a dot draws its one pixel over and over.
[[gnu::always_inline]] inline bool repeats_last_end(int16_t x, int16_t y) {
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
  logged.push_back({kind, memory_screen.color, clip, x0, y0, x1, y1});
  if (kind == Logged::pixel || (x0 == x1 && y0 == y1)) {
    note_dot(logged.size() - 1);
    return;
  }
  // Short lines cost less to draw than to look up.
  const int width = x1 > x0 ? x1 - x0 : x0 - x1;
  const int height = y1 > y0 ? y1 - y0 : y0 - y1;
  if (kind == Logged::line && std::max(width, height) >= shortest_looked_up) {
    note_newest(logged.size() - 1, shape_bits_of(logged.back()));
    if (shapes == most_shapes) make_room();
  }
}

// Whether what lies within x from low_x to high_x and y from low_y to
// high_y misses the clip region: no line between such points draws a
// pixel, as none leaves the box of its ends.
bool misses_clip(int low_x, int low_y, int high_x, int high_y) {
  const MemoryScreen& s = memory_screen;
  return high_x < s.clip_x1 || low_x > s.clip_x2 || high_y < s.clip_y1 || low_y > s.clip_y2;
}

// A pixel, or a line of one: none outside the clip region or where the line
// logged last ended.
[[gnu::always_inline]] inline void log_dot(Logged kind, int16_t x, int16_t y) {
  if (!misses_clip(x, y, x, y) && !repeats_last_end(x, y)) add(kind, x, y, x, y);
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
  } else if (d.kind == Logged::outline) {
    int16_t xs[longest_outline];
    int16_t ys[longest_outline];
    const uint32_t* points = &outline_points[outline_at(d)];
    const uint32_t count = outline_count(d);
    for (uint32_t j = 0; j < count; ++j) {
      xs[j] = low_half(points[j]);
      ys[j] = high_half(points[j]);
    }
    mem_closed_outline(xs, ys, static_cast<int>(count));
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
  const int16_t x0 = s.x;
  const int16_t y0 = s.y;
  s.x = x;
  s.y = y;
  if (!s.graphics) return;
  if (x == x0 && y == y0) {
    log_dot(Logged::line, x, y);
  } else if (!misses_clip(std::min(x, x0), std::min(y, y0), std::max(x, x0), std::max(y, y0))) {
    add(Logged::line, x0, y0, x, y);
  }
}

namespace {

// One record for the whole outline, which draws what move_to and line_to
// through its vertices would (none: the first vertex alone, a dot); none
// when it misses the clip region. Its vertices are copied, hashed and
// boxed in one pass.
template <typename Coordinate>
[[gnu::noinline]] void log_outline(const Coordinate* xs, const Coordinate* ys, int vertices) {
  MemoryScreen& s = memory_screen;
  const auto count = static_cast<uint32_t>(vertices);
  if (logged.size() == longest_log || outline_points_used + count > most_outline_points)
      [[unlikely]]
    make_room();
  const uint16_t clip = current_clip();  // may draw the log, emptying it
  if (outline_points == nullptr) [[unlikely]]
    outline_points = uninitialised_array<uint32_t>(most_outline_points);
  uint32_t* const points = &outline_points[outline_points_used];
  uint64_t shape = count;
  int low_x = s.x, low_y = s.y, high_x = s.x, high_y = s.y;
  for (uint32_t j = 0; j < count; ++j) {
    const auto x = static_cast<int16_t>(xs[j]);
    const auto y = static_cast<int16_t>(ys[j]);
    const uint32_t point = packed_point(x, y);
    points[j] = point;
    shape = mixed_points(shape, point);
    low_x = std::min<int>(low_x, x);
    high_x = std::max<int>(high_x, x);
    low_y = std::min<int>(low_y, y);
    high_y = std::max<int>(high_y, y);
  }
  if (misses_clip(low_x, low_y, high_x, high_y)) return;
  const uint32_t at = outline_points_used;
  outline_points_used += count;
  logged.push_back({Logged::outline, s.color, clip, low_half(at), high_half(at), low_half(count),
                    high_half(count)});
  note_newest(logged.size() - 1, shape);
  if (shapes == most_shapes) make_room();
}

// A line to the vertex where the line logged just before ended is a pixel
// that line wrote in the same colour and clip: not logged, the same as
// log_line_to decides, without asking it (an outline shrunk to a dot).
template <typename Coordinate>
void outline_line_by_line(const Coordinate* xs, const Coordinate* ys, int count) {
  for (int j = 1; j < count; ++j) {
    if (j == 1 || xs[j] != xs[j - 1] || ys[j] != ys[j - 1])
      log_line_to(static_cast<int16_t>(xs[j]), static_cast<int16_t>(ys[j]));
  }
  if (count < 2 || xs[0] != xs[count - 1] || ys[0] != ys[count - 1])
    log_line_to(static_cast<int16_t>(xs[0]), static_cast<int16_t>(ys[0]));
}

template <typename Coordinate>
void closed_outline(const Coordinate* xs, const Coordinate* ys, int count) {
  mem_move_to(static_cast<int16_t>(xs[0]), static_cast<int16_t>(ys[0]));
  if (!memory_screen.graphics) return;  // where it ends is where it began
  if (count > longest_outline) {
    outline_line_by_line(xs, ys, count);
    return;
  }
  const int vertices = count > 1 ? count : 1;
  int same = 1;
  while (same < vertices && xs[same] == xs[0] && ys[same] == ys[0]) ++same;
  if (same == vertices) {
    log_dot(Logged::line, memory_screen.x, memory_screen.y);  // an outline shrunk to a dot
    return;
  }
  log_outline(xs, ys, vertices);
}

}  // namespace

void log_closed_outline(const int32_t* xs, const int32_t* ys, int count) {
  closed_outline(xs, ys, count);
}

void log_closed_outline(const int16_t* xs, const int16_t* ys, int count) {
  closed_outline(xs, ys, count);
}

void log_set_pixel(int16_t x, int16_t y) {
  if (memory_screen.graphics) log_dot(Logged::pixel, x, y);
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
  outline_points_used = 0;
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
