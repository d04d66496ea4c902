// The window icons: the programs' own pictures, drawn at build time by
// make_icons (tools/icons) and compiled in, so a window needs no icon file.
#pragma once
#include <cstdint>

constexpr int window_icon_size = 64;
constexpr int window_icon_bytes = window_icon_size * window_icon_size * 4;  // RGBA, rows top down

extern const uint8_t designer_window_icon[window_icon_bytes];
extern const uint8_t triangle_window_icon[window_icon_bytes];
