// Minimal in-memory screen so the rest can build: lines and pixels only, no text glyphs yet.
#include "screen/memory_screen.h"
#include <cstdlib>
MemoryScreen memory_screen;
const Rgb6 standard_palette[screen_color_count] = {{0,0,0},{0,0,42},{0,42,0},{0,42,42},{42,0,0},{42,0,42},{42,21,0},{42,42,42},{21,21,21},{21,21,63},{21,63,21},{21,63,63},{63,21,21},{63,21,63},{63,63,21},{63,63,63}};
bool mem_set_video_mode(int16_t mode) {
  if (mode == 18) { memory_screen = MemoryScreen{}; memory_screen.graphics = true; for (int i=0;i<16;++i) memory_screen.palette[i]=standard_palette[i]; return true; }
  if (mode == -1) { memory_screen.graphics = false; return true; }
  return false;
}
void mem_remap_all_palette(const uint32_t* t) { for (int i=0;i<16;++i) memory_screen.palette[i] = {uint8_t(t[i]&63), uint8_t((t[i]>>8)&63), uint8_t((t[i]>>16)&63)}; }
void mem_set_color(int16_t i) { memory_screen.color = uint8_t(i < 0 ? 0 : i > 15 ? 15 : i); }
void mem_move_to(int16_t x, int16_t y) { memory_screen.x = x; memory_screen.y = y; }
void mem_set_pixel(int16_t x, int16_t y) { auto& s = memory_screen; if (s.graphics && x >= s.clip_x1 && x <= s.clip_x2 && y >= s.clip_y1 && y <= s.clip_y2) s.pixels[y][x] = s.color; }
void mem_line_to(int16_t x1, int16_t y1) {
  int x0 = memory_screen.x, y0 = memory_screen.y; int dx = std::abs(x1-x0), dy = -std::abs(y1-y0), sx = x0<x1?1:-1, sy = y0<y1?1:-1, err = dx+dy;
  for (;;) { mem_set_pixel(int16_t(x0), int16_t(y0)); if (x0==x1 && y0==y1) break; int e2 = 2*err; if (e2 >= dy) { err += dy; x0 += sx; } if (e2 <= dx) { err += dx; y0 += sy; } }
  memory_screen.x = x1; memory_screen.y = y1;
}
void mem_set_clip_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { auto& s = memory_screen; if (!s.graphics) return; s.clip_x1=x1<0?0:x1; s.clip_y1=y1<0?0:y1; s.clip_x2=x2>639?639:x2; s.clip_y2=y2>479?479:y2; }
void mem_set_text_window(int16_t t, int16_t l, int16_t b, int16_t r) { auto& s = memory_screen; s.window_top=t; s.window_left=l; s.window_bottom=b; s.window_right=r; s.text_row=1; s.text_column=1; }
void mem_set_text_position(int16_t r, int16_t c) { memory_screen.text_row=r; memory_screen.text_column=c; }
void mem_out_text(const char*) {}
void mem_set_text_wrap(int16_t on) { memory_screen.wrap = on != 0; }
void mem_clear_screen(int16_t) {}
