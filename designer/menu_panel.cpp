// The menu panel at the right edge of the screen, its cursor and palette.
#include "designer/program.h"

namespace {
constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red | (green << 8) | (blue << 16);
}
}  // namespace

const uint32_t startup_palette[16] = {
    rgb(0, 0, 0),    rgb(42, 0, 0),   rgb(0, 42, 0),   rgb(42, 42, 0),
    rgb(0, 0, 42),   rgb(42, 0, 42),  rgb(42, 21, 0),  rgb(42, 42, 42),
    rgb(21, 21, 21), rgb(21, 21, 63), rgb(21, 63, 21), rgb(21, 63, 63),
    rgb(63, 21, 21), rgb(63, 21, 63), rgb(63, 63, 21), rgb(63, 63, 63),
};

// Menu row r is panel row r + 2; the keys follow the rows in order.
const char menu_panel_text[] =
    "ACTION    KEY\n"
    "  Draw     D\n"
    "  Paint    P\n"
    "  Both     B\n"
    " Next Part Tab\n"
    " NextPoint ~\n"
    " Insert    Ins\n"
    " Delete    Del\n"
    "  Grow     *\n"
    "  Shrink   /\n"
    "  Spin     + -\n"
    "  Skew     ; '\n"
    "  Squish   [\n"
    "  Stretch  ]\n"
    " Quit      ESC\n"
    "\n"
    "\n"
    "     ARBORIA";

const int8_t menu_keys[menu_row_count] = {
    68,   // Draw: D
    80,   // Paint: P
    66,   // Both: B
    9,    // Next Part: Tab
    96,   // NextPoint: backquote (the panel shows the shifted "~")
    -82,  // Insert key
    -83,  // Delete key
    42,   // Grow: *
    47,   // Shrink: /
    43,   // Spin: +
    59,   // Skew: ;
    91,   // Squish: [
    93,   // Stretch: ]
    27,   // Quit: ESC
};

void show_menu_panel() {
  set_text_window(1, static_cast<int16_t>(video_config.text_columns - (panel_columns - 1)),
                  video_config.text_rows, video_config.text_columns);
  clear_screen(clear_text_window);
  out_text(menu_panel_text);
  set_text_position(static_cast<int16_t>(menu_row + 2), 1);
  out_text(">");
  const int16_t cell_width = static_cast<int16_t>(video_config.x_pixels / video_config.text_columns);
  set_clip_region(0, 0, static_cast<int16_t>(video_config.x_pixels - panel_columns * cell_width - 1),
                  static_cast<int16_t>(video_config.y_pixels - 1));
}
