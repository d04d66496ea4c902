// Text on the in-memory screen: the text window, its position, glyphs,
// line feeds, wrapping and scrolling.
#include <algorithm>
#include <cstring>

#include "screen/font_8x16.h"
#include "screen/memory_screen.h"

// The text position is relative to the window. After a character in the
// window's last column the column is one past the edge; the next character
// then wraps to the next row (wrap on) or is dropped (wrap off), so a text
// that exactly fills the window's last row does not scroll it.

namespace {

int window_rows() { return memory_screen.window_bottom - memory_screen.window_top + 1; }
int window_columns() { return memory_screen.window_right - memory_screen.window_left + 1; }

void fill_cells(int top, int left, int bottom, int right,
                uint8_t color) {  // screen cells, inclusive
  const int width = (right - left + 1) * cell_width;
  for (int y = (top - 1) * cell_height; y < bottom * cell_height; ++y) {
    std::memset(&memory_screen.pixels[y][(left - 1) * cell_width], color,
                static_cast<size_t>(width));
  }
}

void draw_glyph(uint8_t byte) {
  MemoryScreen& s = memory_screen;
  const int left = (s.window_left + s.text_column - 2) * cell_width;
  const int top = (s.window_top + s.text_row - 2) * cell_height;
  const uint8_t* rows = font_8x16[byte];
  for (int row = 0; row < cell_height; ++row) {
    uint8_t* line = &s.pixels[top + row][left];
    for (int column = 0; column < cell_width; ++column) {
      line[column] = (rows[row] >> (7 - column)) & 1 ? s.text_color : 0;
    }
  }
}

// Moves the window's pixel rows up one cell row and clears its last row.
void scroll_window() {
  MemoryScreen& s = memory_screen;
  const int left = (s.window_left - 1) * cell_width;
  const size_t width = static_cast<size_t>(window_columns() * cell_width);
  const int top = (s.window_top - 1) * cell_height;
  const int bottom = s.window_bottom * cell_height;  // one past the last pixel row
  for (int y = top; y + cell_height < bottom; ++y) {
    std::memmove(&s.pixels[y][left], &s.pixels[y + cell_height][left], width);
  }
  fill_cells(s.window_bottom, s.window_left, s.window_bottom, s.window_right, 0);
}

void line_feed() {
  MemoryScreen& s = memory_screen;
  s.text_column = 1;
  if (s.text_row < window_rows()) {
    ++s.text_row;
  } else if (s.graphics) {
    scroll_window();
  }
}

}  // namespace

void mem_set_text_window(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  MemoryScreen& s = memory_screen;
  const auto row = [](int16_t v) { return std::clamp<int16_t>(v, 1, screen_text_rows); };
  const auto column = [](int16_t v) { return std::clamp<int16_t>(v, 1, screen_text_columns); };
  s.window_top = row(std::min(top, bottom));
  s.window_bottom = row(std::max(top, bottom));
  s.window_left = column(std::min(left, right));
  s.window_right = column(std::max(left, right));
  s.text_row = 1;
  s.text_column = 1;
}

void mem_set_text_position(int16_t row, int16_t column) {
  MemoryScreen& s = memory_screen;
  s.text_row = static_cast<int16_t>(std::clamp<int>(row, 1, window_rows()));
  s.text_column = static_cast<int16_t>(std::clamp<int>(column, 1, window_columns()));
}

void mem_set_text_wrap(int16_t on) { memory_screen.wrap = on != 0; }

void mem_out_text(const char* text) {
  MemoryScreen& s = memory_screen;
  if (text == nullptr) return;
  for (const char* p = text; *p != '\0'; ++p) {
    const uint8_t byte = static_cast<uint8_t>(*p);
    if (byte == '\n') {
      line_feed();
      continue;
    }
    if (s.text_column > window_columns()) {
      if (!s.wrap) continue;
      line_feed();
    }
    if (s.graphics) draw_glyph(byte);
    ++s.text_column;
  }
  if (s.graphics) ++s.changes;
}

void mem_clear_screen(int16_t area) {
  MemoryScreen& s = memory_screen;
  if (area != 0 && area != 2) return;
  if (s.graphics) {
    if (area == 0) {
      std::memset(s.pixels, 0, sizeof s.pixels);
    } else {
      fill_cells(s.window_top, s.window_left, s.window_bottom, s.window_right, 0);
    }
    ++s.changes;
  }
  s.text_row = 1;
  s.text_column = 1;
}
