// designer's global program state outside the design: the screen it runs
// on, the menu cursor, its key code, and the entry points of its screens.
#pragma once
#include <array>
#include <cstdint>

#include "screen/screen.h"

// designer's key code: one signed 8-bit code per key, the character (a
// letter as its capital) or an extended key's scan code negated.
constexpr int8_t extended_key_code(uint8_t scan_code) { return static_cast<int8_t>(-scan_code); }

constexpr int menu_row_count = 14;
constexpr int16_t panel_columns = 16;  // the panel is the rightmost 16 text columns

extern VideoConfig video_config;
extern int16_t menu_row;  // highlighted menu row, 0 to 13
// The first editing view's show_all_parts: 0 as the program starts; 1 for a
// design opened from a file, so that it shows as the exporting session left
// it after a picture, every part drawn, even with one of them selected.
extern int16_t startup_shows_all_parts;

// The palette loaded at start-up, in remap_all_palette's 32-bit form.
extern const uint32_t startup_palette[16];
// The palette this run loads at start-up: startup_palette, unless the design
// was opened from a file that gives another.
extern std::array<uint32_t, 16> design_palette;
// The key code Enter gives for each menu row.
extern const std::array<int8_t, menu_row_count> menu_keys;
// The second key a row shows ("+ -": the '-'), or its one key again.
extern const std::array<int8_t, menu_row_count> menu_second_keys;
// The key code of each command of the key loop's table, in its order.
constexpr int command_count = 19;
extern const std::array<int8_t, command_count> command_keys;
// The panel text, written with one out_text.
extern const char* const menu_panel_text;

// Shows the panel with its cursor and sets the editing clip region left of it.
void show_menu_panel();
