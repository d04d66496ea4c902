// designer's global program state outside the design: the screen it runs
// on, the menu cursor, and the entry points of its screens.
#pragma once
#include <cstdint>

#include "screen/screen.h"

constexpr int menu_row_count = 14;
constexpr int16_t panel_columns = 16;  // the panel is the rightmost 16 text columns

extern VideoConfig video_config;
extern int16_t menu_row;  // highlighted menu row, 0 to 13

// The palette loaded at start-up, in remap_all_palette's 32-bit form.
extern const uint32_t startup_palette[16];
// The key code Enter gives for each menu row.
extern const int8_t menu_keys[menu_row_count];
// The panel text, written with one out_text.
extern const char menu_panel_text[];

// Shows the panel with its cursor and sets the editing clip region left of it.
void show_menu_panel();

// Puts every designer global back to its value at program start (the
// design, the caches, the cursor and the random generator), so that one
// process can run designer_main more than once.
void reset_designer();
