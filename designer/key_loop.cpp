// designer's start-up, key loop, picture sequence and Quit.
#include <cstdio>
#include <iterator>

#include "designer/commands.h"
#include "designer/design.h"
#include "designer/designer.h"
#include "designer/fractal.h"
#include "designer/outline.h"
#include "designer/program.h"
#include "keys/key_codes.h"
#include "screen/screen.h"

// Takes the designer from setting the video mode to restoring it at Quit. Each pass of the loop
// reads one key as a signed 8-bit code: Space and Backspace move the menu cursor, Enter puts the
// key of the cursor's row back as input for the next pass, ESC leaves, and other keys go through
// the command table. Commands work on the shared design, after which the loop erases the outline
// and draws it again.
VideoConfig video_config;
int16_t menu_row = 0;
int16_t startup_shows_all_parts = 0;

namespace {

void write_output(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

// One key as one signed 8-bit code: extended keys as their scan code
// negated, lower-case letters as capitals, codes 128 to 255 as -128 to -1.
int8_t read_key_code() {
  const int16_t k = get_key();
  if (k == 0) return extended_key_code(static_cast<uint8_t>(get_key()));
  // 'd' is 100 and becomes 100 - 32 = 68, 'D', so the command table needs capitals only.
  if (k >= 'a' && k <= 'z') return static_cast<int8_t>(k - ('a' - 'A'));
  return static_cast<int8_t>(static_cast<uint8_t>(k));
}

void move_up() { move_selection(0, static_cast<int16_t>(-design.move_step)); }
void move_down() { move_selection(0, design.move_step); }
void move_left() { move_selection(static_cast<int16_t>(-design.move_step), 0); }
void move_right() { move_selection(design.move_step, 0); }

// D, P or B: the picture on the whole screen, a beep, a key, the editing view.
void show_picture(bool draw, bool paint) {
  clear_screen(clear_whole_screen);
  // The menu panel had narrowed the clip region to the editing area; show_menu_panel narrows it
  // again after the picture.
  set_clip_region(0, 0, static_cast<int16_t>(video_config.x_pixels - 1),
                  static_cast<int16_t>(video_config.y_pixels - 1));
  // draw_fractal sets colours only for the copies inside the seed polygon, so the outermost
  // outline takes this one. With level_count 2 the copies use columns 1 and 2 of their part's row.
  set_color(design.colors[1][0]);
  if (draw) {
    const PartMatrix& m = design.matrices[0];
    draw_fractal(m.a, m.b, m.c, m.d, design.parts[0].move_x, design.parts[0].move_y,
                 design.level_count);
  }
  // For B nothing is cleared in between, so Paint goes over Draw's picture. An ESC that stopped
  // Draw is still waiting and ends Paint too.
  if (paint) paint_fractal();
  beep();
  wait_for_whole_key();
  clear_screen(clear_whole_screen);
  show_menu_panel();
}

void draw_picture() { show_picture(true, false); }
void paint_picture() { show_picture(false, true); }
void both_pictures() { show_picture(true, true); }

struct KeyCommand {
  int8_t code = 0;
  void (*run)() = nullptr;
  int16_t show_all_parts = 0;  // for the redraw after the command
};

// Codes must be written as read_key_code returns them. The order of the rows is also the order of
// command_keys.
constexpr KeyCommand key_commands[] = {
    {'*', grow, 0},
    {'/', shrink, 0},
    {'+', spin_forward, 0},
    {'-', spin_backward, 0},
    {';', skew_forward, 0},
    {'\'', skew_backward, 0},
    {'[', squish, 0},
    {']', stretch, 0},
    {extended_key_code(scan_up), move_up, 0},
    {extended_key_code(scan_left), move_left, 0},
    {extended_key_code(scan_right), move_right, 0},
    {extended_key_code(scan_down), move_down, 0},
    {'`', next_point, 0},
    {tab_key, next_part, 1},
    {extended_key_code(scan_insert), insert_selection, 1},
    {extended_key_code(scan_delete), delete_selection, 1},
    {'D', draw_picture, 1},
    {'P', paint_picture, 1},
    {'B', both_pictures, 1},
};
// command_keys is filled by index up to command_count, so a shorter table would be read past its
// end.
static_assert(std::size(key_commands) == command_count, "one key code per command");

void move_menu_cursor(int8_t key) {
  set_text_position(static_cast<int16_t>(menu_row + 2), 1);
  out_text(" ");
  if (key == space_key) {
    // Wraps at both ends: of 14 rows, Space goes from 13 to 0 and Backspace from 0 to 13.
    menu_row = static_cast<int16_t>(menu_row == menu_row_count - 1 ? 0 : menu_row + 1);
  } else {
    menu_row = static_cast<int16_t>(menu_row == 0 ? menu_row_count - 1 : menu_row - 1);
  }
  set_text_position(static_cast<int16_t>(menu_row + 2), 1);
  out_text(">");
}

// Runs the command of a key and returns the show_all_parts of the redraw
// after it; a key without a command only redraws, with all parts.
int16_t run_command(int8_t key) {
  for (const KeyCommand& command : key_commands) {
    if (command.code != key) continue;
    command.run();
    return command.show_all_parts;
  }
  return 1;
}

void start_up() {
  get_video_config(&video_config);
  remap_all_palette(design_palette.data());
  set_text_wrap(0);
  clear_screen(clear_whole_screen);
  show_menu_panel();
  // The height-to-width scale for a 4:3 screen: 640 by 480 gives 1920 / 1920 = 1, 640 by 200 gives
  // 800 / 1920, about 0.42. Draw multiplies its rows by it.
  const int16_t height = static_cast<int16_t>(4 * video_config.y_pixels);
  const int16_t width = static_cast<int16_t>(3 * video_config.x_pixels);
  design.aspect = static_cast<float>(static_cast<double>(height) / width);
  marker_color = static_cast<int16_t>(video_config.color_count - 1);
  // Slot 0 is the whole design, hence the inclusive bound. Draw reads these matrices, not the
  // parameters behind them.
  for (int slot = 0; slot <= design.part_count; ++slot) update_part_matrix(slot);
  draw_outline(startup_shows_all_parts);
}

}  // namespace

const std::array<int8_t, command_count> command_keys = [] {
  std::array<int8_t, command_count> keys{};
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = key_commands[i].code;
  return keys;
}();

int designer_main() {
  if (set_video_mode(video_mode_vga) == 0) {
    write_output("Can't set video mode.  VGA required.");
    return 1;
  }
  start_up();
  for (;;) {
    const int8_t key = read_key_code();
    if (key == backspace_key || key == space_key) {
      move_menu_cursor(key);
      continue;
    }
    if (key == enter_key) {
      // An extended key goes back as its negated scan code, which read_key_code leaves as it is:
      // -5 becomes 251 as a byte, then -5 again.
      unget_key(menu_keys[menu_row]);
      continue;
    }
    if (key == escape_key) break;
    const int16_t show_all_parts = run_command(key);
    erase_outline();
    draw_outline(show_all_parts);
  }
  set_video_mode(video_mode_restore);
  write_output("Seeyalater!");
  return 0;
}
