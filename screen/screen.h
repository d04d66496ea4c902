// Screen and keyboard services: everything designer and triangle know of the
// platform. Pixels are 16-bit, x right, y down, (0, 0) top-left; text rows
// and columns count from 1.
#pragma once
#include <cstdint>

struct VideoConfig {
  int16_t x_pixels = 0;
  int16_t y_pixels = 0;
  int16_t text_columns = 0;
  int16_t text_rows = 0;
  int16_t color_count = 0;
};

constexpr int16_t video_mode_vga = 18;      // 640 x 480, 16 colours
constexpr int16_t video_mode_restore = -1;  // the mode in force at start
constexpr int16_t clear_whole_screen = 0;
constexpr int16_t clear_text_window = 2;

// Returns 0 on failure, nonzero otherwise. After a switch: standard palette,
// colour 15, clip region and text window the whole screen, wrap on.
int16_t set_video_mode(int16_t mode);
void get_video_config(VideoConfig* config);
// color_count entries: red bits 0-7, green 8-15, blue 16-23, each 0 to 63.
void remap_all_palette(const uint32_t* table);
void set_color(int16_t index);
void move_to(int16_t x, int16_t y);
// Both ends included, inside the clip region only; (x, y) becomes current.
void line_to(int16_t x, int16_t y);
// The closed outline through count points (each inside 16 bits, xs[0]
// and ys[0] read even when count is 0): move_to the first, line_to each of
// the others and line_to the first again, traced so; one call for the
// outlines Draw and the editing view make by the million.
void draw_closed_outline(const int32_t* xs, const int32_t* ys, int count);
void draw_closed_outline(const int16_t* xs, const int16_t* ys, int count);
void set_pixel(int16_t x, int16_t y);
void set_clip_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void set_text_window(int16_t top, int16_t left, int16_t bottom, int16_t right);
void set_text_position(int16_t row, int16_t column);
void out_text(const char* text);
void set_text_wrap(int16_t on);
void clear_screen(int16_t area);

// Waits for a key: 1 to 255, or 0 for an extended key whose scan code the
// next call returns. A pushed-back key comes first.
int16_t get_key();
// Nonzero while a key, a push-back or an unread scan code waits.
int16_t key_pressed();
// The next get_key returns the low byte of code; a second push-back is refused.
void unget_key(int16_t code);
// Takes one whole key and drops it: both codes of an extended one.
void wait_for_whole_key();

// While keys are typed from a script known ahead (a session resuming,
// replay without a trace) nobody looks until the last one is read: a
// program may then leave out work that only draws, as long as it makes the
// same key_pressed calls. True while that lasts.
bool drawing_unseen();
// How many key_pressed calls from now on surely answer 0 and type nothing:
// 0 when that is not known.
int64_t quiet_key_checks();
// Counts count key_pressed calls, at most quiet_key_checks(), as made.
void skip_key_checks(int64_t count);

// A picture left out while drawing is unseen, to be drawn only if it is
// still on the screen when the typing ends: draw(drawing) then draws it
// with the colour, position and clip region in force when it was left.
struct DeferredDrawing {
  void (*draw)(const DeferredDrawing& drawing) = nullptr;
  float values[6] = {};
  int16_t levels = 0;
  int64_t count = 0;  // how much of it was done, in the program's own units
};
// Logs the picture while drawing is unseen; else nothing.
void defer_drawing(const DeferredDrawing& drawing);
// Adds done to the count of the picture deferred last, while nothing else
// was logged after it.
void count_deferred_drawing(int64_t done);

// Writes BEL to standard output, flushes it, and lets the screen sound it.
void beep();
