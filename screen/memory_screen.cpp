// The in-memory screen's state: mode switches, palette, colour and clip region.
#include "screen/memory_screen.h"

#include <algorithm>
#include <cstring>

// Holds the one screen that the drawing and text code reads and writes directly, so a setter here
// affects only later drawing. Mode 18 has to be set first: until then pixel and clip calls return
// without effect. The clip region is kept ordered and on the screen, which lets drawing code index
// pixels after a clip test alone.
MemoryScreen memory_screen;

const Rgb6 standard_palette[screen_color_count] = {
    {0, 0, 0},     // black
    {0, 0, 42},    // blue
    {0, 42, 0},    // green
    {0, 42, 42},   // cyan
    {42, 0, 0},    // red
    {42, 0, 42},   // magenta
    {42, 21, 0},   // brown
    {42, 42, 42},  // light grey
    {21, 21, 21},  // dark grey
    {21, 21, 63},  // light blue
    {21, 63, 21},  // light green
    {21, 63, 63},  // light cyan
    {63, 21, 21},  // light red
    {63, 21, 63},  // light magenta
    {63, 63, 21},  // yellow
    {63, 63, 63},  // white
};

bool mem_set_video_mode(int16_t mode) {
  MemoryScreen& s = memory_screen;
  // Leaving graphics keeps pixels, palette and clip region; only the flag drops, which stops
  // further drawing.
  if (mode == -1) {
    s.graphics = false;
    ++s.changes;
    return true;
  }
  if (mode != 18) return false;
  s.graphics = true;
  std::memset(s.pixels, 0, sizeof s.pixels);
  std::memcpy(s.palette, standard_palette, sizeof s.palette);
  s.color = 15;
  s.text_color = 15;
  s.x = 0;
  s.y = 0;
  s.clip_x1 = 0;
  s.clip_y1 = 0;
  s.clip_x2 = screen_width - 1;
  s.clip_y2 = screen_height - 1;
  s.window_top = 1;
  s.window_left = 1;
  s.window_bottom = screen_text_rows;
  s.window_right = screen_text_columns;
  s.text_row = 1;
  s.text_column = 1;
  s.wrap = true;
  ++s.changes;
  return true;
}

void mem_remap_all_palette(const uint32_t* table) {
  if (table == nullptr) return;
  for (int i = 0; i < screen_color_count; ++i) {
    const uint32_t entry = table[i];
    // Red sits in the low byte, then green, then blue, each cut to six bits: 0x152A3F gives red
    // 63, green 42, blue 21.
    memory_screen.palette[i] = {static_cast<uint8_t>(entry & 63),
                                static_cast<uint8_t>((entry >> 8) & 63),
                                static_cast<uint8_t>((entry >> 16) & 63)};
  }
  ++memory_screen.changes;
}

void mem_set_color(int16_t index) {
  // Clamped rather than wrapped, so 20 becomes 15 and -1 becomes 0, and a stored pixel always has
  // a palette entry.
  memory_screen.color = static_cast<uint8_t>(std::clamp<int16_t>(index, 0, screen_color_count - 1));
}

void mem_move_to(int16_t x, int16_t y) {
  memory_screen.x = x;
  memory_screen.y = y;
}

void mem_set_pixel(int16_t x, int16_t y) {
  MemoryScreen& s = memory_screen;
  if (!s.graphics) return;
  // Counted before the clip test, so a clipped pixel also raises the count.
  ++s.changes;
  if (x < s.clip_x1 || x > s.clip_x2 || y < s.clip_y1 || y > s.clip_y2) return;
  s.pixels[y][x] = s.color;
}

void mem_set_clip_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  MemoryScreen& s = memory_screen;
  if (!s.graphics) return;
  const auto clamp_x = [](int16_t v) { return std::clamp<int16_t>(v, 0, screen_width - 1); };
  const auto clamp_y = [](int16_t v) { return std::clamp<int16_t>(v, 0, screen_height - 1); };
  // Corners may come in either order. A region wholly off the screen shrinks to an edge, not to
  // nothing: x from 700 to 800 leaves column 639 drawable.
  s.clip_x1 = clamp_x(std::min(x1, x2));
  s.clip_x2 = clamp_x(std::max(x1, x2));
  s.clip_y1 = clamp_y(std::min(y1, y2));
  s.clip_y2 = clamp_y(std::max(y1, y2));
}
