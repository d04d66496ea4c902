// The canvas's pixels, row by row from the screen's palette indices.
#include "backends/web/canvas_picture.h"

#include <cstddef>
#include <cstring>

namespace {

bool same_palette(const Rgb6* a, const Rgb6* b) {
  for (int i = 0; i < screen_color_count; ++i) {
    if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) return false;
  }
  return true;
}

// A row compared in 8-byte words, which is many times faster here than the
// C library's byte by byte.
bool same_row(const uint8_t* a, const uint8_t* b) {
  static_assert(screen_width % 8 == 0);
  for (int x = 0; x < screen_width; x += 8) {
    uint64_t wa = 0;
    uint64_t wb = 0;
    std::memcpy(&wa, a + x, 8);
    std::memcpy(&wb, b + x, 8);
    if (wa != wb) return false;
  }
  return true;
}

}  // namespace

ChangedRows CanvasPicture::update(const MemoryScreen& screen) {
  const bool all = !current_ || !same_palette(palette_, screen.palette);
  uint32_t colors[screen_color_count] = {};
  for (int i = 0; i < screen_color_count; ++i) {
    const Rgb6& c = screen.palette[i];
    // Bytes in memory: red, green, blue, alpha.
    colors[i] = 0xFF000000u | static_cast<uint32_t>(widen_component(c.blue)) << 16 |
                static_cast<uint32_t>(widen_component(c.green)) << 8 | widen_component(c.red);
  }
  ChangedRows changed{0, 0};
  for (int y = 0; y < screen_height; ++y) {
    const uint8_t* row = screen.pixels[y];
    if (!all && same_row(row, indices_[y])) continue;
    std::memcpy(indices_[y], row, screen_width);
    uint32_t* out = rgba_ + static_cast<std::ptrdiff_t>(y) * screen_width;
    for (int x = 0; x < screen_width; ++x) out[x] = colors[row[x] & 0x0F];
    if (changed.count == 0) changed.first = y;
    changed.count = y - changed.first + 1;
  }
  std::memcpy(palette_, screen.palette, sizeof palette_);
  current_ = true;
  return changed;
}
