// The menu panel at the right edge of the screen, its cursor and palette.
#include <array>
#include <cstddef>
#include <iterator>

#include "designer/program.h"
#include "keys/key_codes.h"

namespace {

constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red | (green << 8) | (blue << 16);
}

// A row of the menu: the action as the panel shows it, behind the cursor's
// column and with its own indent, the key the panel shows, the key code
// Enter gives on the row, and on a row that shows two keys the second.
struct MenuRow {
  const char* action = "";
  const char* key_shown = "";
  int8_t code = 0;
  int8_t second_code = 0;
};

// Menu row r is panel row r + 2, under the heading.
constexpr MenuRow menu_rows[] = {
    {"  Draw", "D", 'D'},
    {"  Paint", "P", 'P'},
    {"  Both", "B", 'B'},
    {" Next Part", "Tab", tab_key},
    {" NextPoint", "~", '`'},  // the shifted key shown, the backquote meant
    {" Insert", "Ins", extended_key_code(scan_insert)},
    {" Delete", "Del", extended_key_code(scan_delete)},
    {"  Grow", "*", '*'},
    {"  Shrink", "/", '/'},
    {"  Spin", "+ -", '+', '-'},
    {"  Skew", "; '", ';', '\''},
    {"  Squish", "[", '['},
    {"  Stretch", "]", ']'},
    {" Quit", "ESC", escape_key},
};
static_assert(std::size(menu_rows) == menu_row_count, "one row of the table per menu row");

constexpr char panel_heading[] = "ACTION    KEY";
constexpr char panel_footing[] = "\n\n\n     ARBORIA";  // two empty rows, then the name
constexpr size_t key_column = 11;                       // where each menu row's key starts

constexpr size_t length_of(const char* text) {
  size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

constexpr bool actions_fit() {
  for (const MenuRow& row : menu_rows) {
    if (length_of(row.action) >= key_column) return false;
  }
  return true;
}
static_assert(actions_fit(), "every action ends before the key column");

constexpr size_t panel_text_length() {
  size_t n = length_of(panel_heading) + length_of(panel_footing);
  for (const MenuRow& row : menu_rows) n += 1 + key_column + length_of(row.key_shown);
  return n;
}

using PanelText = std::array<char, panel_text_length() + 1>;  // zero-ended

// The heading, a line per menu row with its key in the key column, and the
// footing, rows parted by line feeds and the last row without one.
constexpr PanelText make_panel_text() {
  PanelText text{};
  size_t at = 0;
  const auto put = [&text, &at](const char* part) {
    for (size_t i = 0; part[i] != '\0'; ++i) text[at++] = part[i];
  };
  put(panel_heading);
  for (const MenuRow& row : menu_rows) {
    put("\n");
    const size_t row_start = at;
    put(row.action);
    while (at < row_start + key_column) text[at++] = ' ';
    put(row.key_shown);
  }
  put(panel_footing);
  return text;
}

constexpr PanelText panel_text = make_panel_text();

constexpr std::array<int8_t, menu_row_count> make_menu_keys(bool second) {
  std::array<int8_t, menu_row_count> keys{};
  for (size_t r = 0; r < keys.size(); ++r) {
    keys[r] =
        second && menu_rows[r].second_code != 0 ? menu_rows[r].second_code : menu_rows[r].code;
  }
  return keys;
}

}  // namespace

const uint32_t startup_palette[16] = {
    rgb(0, 0, 0),    rgb(42, 0, 0),   rgb(0, 42, 0),   rgb(42, 42, 0),
    rgb(0, 0, 42),   rgb(42, 0, 42),  rgb(42, 21, 0),  rgb(42, 42, 42),
    rgb(21, 21, 21), rgb(21, 21, 63), rgb(21, 63, 21), rgb(21, 63, 63),
    rgb(63, 21, 21), rgb(63, 21, 63), rgb(63, 63, 21), rgb(63, 63, 63),
};
std::array<uint32_t, 16> design_palette = std::to_array(startup_palette);

const char* const menu_panel_text = panel_text.data();
const std::array<int8_t, menu_row_count> menu_keys = make_menu_keys(false);
const std::array<int8_t, menu_row_count> menu_second_keys = make_menu_keys(true);

void show_menu_panel() {
  set_text_window(1, static_cast<int16_t>(video_config.text_columns - (panel_columns - 1)),
                  video_config.text_rows, video_config.text_columns);
  clear_screen(clear_text_window);
  out_text(menu_panel_text);
  set_text_position(static_cast<int16_t>(menu_row + 2), 1);
  out_text(">");
  const int16_t cell_width =
      static_cast<int16_t>(video_config.x_pixels / video_config.text_columns);
  set_clip_region(0, 0,
                  static_cast<int16_t>(video_config.x_pixels - panel_columns * cell_width - 1),
                  static_cast<int16_t>(video_config.y_pixels - 1));
}
