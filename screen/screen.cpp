// The screen operations the programs call: each is traced exactly as the
// program passed it, then done on the in-memory screen, and the backend is
// told what it needs to show the screen.
#include "screen/screen.h"

#include <cstdio>

#include "screen/backend.h"
#include "screen/memory_screen.h"
#include "screen/trace.h"
#include "screen/unseen_drawing.h"

namespace {

int drawing_ops = 0;

// A cheap count first, so the backend is only asked now and then.
void count_drawing() {
  if (++drawing_ops >= drawing_tick_interval) {
    drawing_ops = 0;
    backend().drawing_tick();
  }
}

}  // namespace

int16_t set_video_mode(int16_t mode) {
  int16_t result = 0;
  if (mode == video_mode_vga) {
    if (backend().open_screen() && mem_set_video_mode(mode)) result = 1;
    if (result != 0) drop_unseen_log();  // the mode switch cleared the screen
  } else if (mode == video_mode_restore) {
    mem_set_video_mode(mode);
    backend().close_screen();
    result = 1;
  }
  trace_line("set_video_mode %d %d", mode, result);
  return result;
}

void get_video_config(VideoConfig* config) {
  if (memory_screen.graphics) {
    *config = {screen_width, screen_height, screen_text_columns, screen_text_rows,
               screen_color_count};
  } else {
    *config = {0, 0, startup_text_columns, startup_text_rows, screen_color_count};
  }
}

void remap_all_palette(const uint32_t* table) {
  if (trace_file != nullptr) {
    std::fputs("remap_all_palette", trace_file);
    for (int i = 0; i < screen_color_count; ++i) std::fprintf(trace_file, " %u", table[i]);
    std::fputc('\n', trace_file);
  }
  mem_remap_all_palette(table);
  count_drawing();
}

void set_color(int16_t index) {
  trace_line("set_color %d", index);
  mem_set_color(index);
}

void move_to(int16_t x, int16_t y) {
  trace_line("move_to %d %d", x, y);
  mem_move_to(x, y);
}

// Out of line, so that the browser build can name it among the calls that
// never sleep.
[[gnu::noinline]] void line_to(int16_t x, int16_t y) {
  trace_line("line_to %d %d", x, y);
  if (unseen_drawing) {
    log_line_to(x, y);
  } else {
    mem_line_to(x, y);
  }
  count_drawing();
}

namespace {

// At once, or logged at once while unseen, when no trace is written and no
// tick falls within it; else call by call.
template <typename Coordinate>
void closed_outline(const Coordinate* xs, const Coordinate* ys, int count) {
  const int lines = count > 1 ? count : 1;
  if (trace_file == nullptr && drawing_ops + lines < drawing_tick_interval) {
    drawing_ops += lines;
    if (!unseen_drawing) {
      mem_closed_outline(xs, ys, count);
      return;
    }
    log_closed_outline(xs, ys, count);
    return;
  }
  move_to(static_cast<int16_t>(xs[0]), static_cast<int16_t>(ys[0]));
  for (int j = 1; j < count; ++j) line_to(static_cast<int16_t>(xs[j]), static_cast<int16_t>(ys[j]));
  line_to(static_cast<int16_t>(xs[0]), static_cast<int16_t>(ys[0]));
}

}  // namespace

void draw_closed_outline(const int32_t* xs, const int32_t* ys, int count) {
  closed_outline(xs, ys, count);
}

void draw_closed_outline(const int16_t* xs, const int16_t* ys, int count) {
  closed_outline(xs, ys, count);
}

void set_pixel(int16_t x, int16_t y) {
  trace_line("set_pixel %d %d", x, y);
  if (unseen_drawing) {
    log_set_pixel(x, y);
  } else {
    mem_set_pixel(x, y);
  }
  count_drawing();
}

void set_clip_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  trace_line("set_clip_region %d %d %d %d", x1, y1, x2, y2);
  mem_set_clip_region(x1, y1, x2, y2);
}

void set_text_window(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  trace_line("set_text_window %d %d %d %d", top, left, bottom, right);
  mem_set_text_window(top, left, bottom, right);
}

void set_text_position(int16_t row, int16_t column) {
  trace_line("set_text_position %d %d", row, column);
  mem_set_text_position(row, column);
}

void out_text(const char* text) {
  if (trace_file != nullptr) {
    std::fputs("out_text ", trace_file);
    trace_quoted(trace_file, text);
    std::fputc('\n', trace_file);
  }
  if (unseen_drawing) draw_unseen_log();
  mem_out_text(text);
  count_drawing();
}

void set_text_wrap(int16_t on) {
  trace_line("set_text_wrap %d", on);
  mem_set_text_wrap(on);
}

void clear_screen(int16_t area) {
  trace_line("clear_screen %d", area);
  if (unseen_drawing) {
    if (area == clear_whole_screen && memory_screen.graphics) {
      drop_unseen_log();
    } else {
      draw_unseen_log();
    }
  }
  mem_clear_screen(area);
  count_drawing();
}

int64_t quiet_key_checks() { return unseen_drawing ? backend().quiet_key_checks() : 0; }

void skip_key_checks(int64_t count) {
  if (count > 0) backend().skip_key_checks(count);
}

void beep() {
  std::fputc('\a', stdout);
  std::fflush(stdout);
  backend().beep();
}
