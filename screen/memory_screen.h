// The in-memory screen shared by every backend: 640 x 480 palette indices,
// 16 palette entries of 6-bit red, green and blue, and the drawing and text
// state. The functions here do the work of the screen services, without
// tracing and without talking to a backend.
#pragma once
#include <cstdint>

constexpr int screen_width = 640;
constexpr int screen_height = 480;
constexpr int cell_width = 8;
constexpr int cell_height = 16;
constexpr int screen_text_columns = screen_width / cell_width;  // 80
constexpr int screen_text_rows = screen_height / cell_height;   // 30
constexpr int screen_color_count = 16;
constexpr int startup_text_columns = 80;  // the text mode in force at start
constexpr int startup_text_rows = 25;

struct Rgb6 {
  uint8_t red = 0;  // 0 to 63
  uint8_t green = 0;
  uint8_t blue = 0;
};

struct MemoryScreen {
  bool graphics = false;  // a graphics mode is set
  uint8_t pixels[screen_height][screen_width] = {};
  Rgb6 palette[screen_color_count] = {};
  uint8_t color = 15;       // for lines and pixels
  uint8_t text_color = 15;  // glyphs; the rest of a cell is colour 0
  int16_t x = 0;            // current position
  int16_t y = 0;
  int16_t clip_x1 = 0, clip_y1 = 0, clip_x2 = screen_width - 1, clip_y2 = screen_height - 1;
  int16_t window_top = 1, window_left = 1;  // text window in cells, inclusive
  int16_t window_bottom = screen_text_rows, window_right = screen_text_columns;
  int16_t text_row = 1, text_column = 1;  // relative to the window
  bool wrap = true;
  uint32_t changes = 0;  // counts changes to pixels or palette, for showing
};

extern MemoryScreen memory_screen;

// Mode 18 or -1 as the services define them; false for any other mode.
bool mem_set_video_mode(int16_t mode);
void mem_remap_all_palette(const uint32_t* table);
void mem_set_color(int16_t index);
void mem_move_to(int16_t x, int16_t y);
void mem_line_to(int16_t x, int16_t y);
void mem_closed_outline(const int32_t* xs, const int32_t* ys, int count);
void mem_closed_outline(const int16_t* xs, const int16_t* ys, int count);
void mem_set_pixel(int16_t x, int16_t y);
void mem_set_clip_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void mem_set_text_window(int16_t top, int16_t left, int16_t bottom, int16_t right);
void mem_set_text_position(int16_t row, int16_t column);
void mem_out_text(const char* text);
void mem_set_text_wrap(int16_t on);
void mem_clear_screen(int16_t area);

// The standard 16-colour palette a mode switch loads.
extern const Rgb6 standard_palette[screen_color_count];
// A 6-bit component widened to 8 bits: (c << 2) | (c >> 4).
constexpr uint8_t widen_component(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }
