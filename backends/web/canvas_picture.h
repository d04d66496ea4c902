// The screen as the page's canvas takes it: 8-bit red, green, blue and
// alpha, each 6-bit component widened as the PNGs have it. Only the rows
// that changed since the last update are converted again, so that showing
// a Draw 60 times a second costs it little.
#pragma once
#include <cstdint>

#include "screen/memory_screen.h"

struct ChangedRows {
  int first = 0;
  int count = 0;  // 0: nothing changed
};

class CanvasPicture {
 public:
  // Brings the picture up to screen; the rows that changed.
  ChangedRows update(const MemoryScreen& screen);
  // Row by row, 4 bytes a pixel.
  const uint8_t* rgba() const { return reinterpret_cast<const uint8_t*>(rgba_); }
  // The next update converts every row.
  void forget() { current_ = false; }

 private:
  bool current_ = false;
  Rgb6 palette_[screen_color_count] = {};
  uint8_t indices_[screen_height][screen_width] = {};  // what rgba_ shows
  uint32_t rgba_[screen_height * screen_width] = {};
};
