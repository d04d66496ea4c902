// The design outline and the selection marker, cached so it can be erased.
#pragma once
#include <cstdint>

// Draws the seed polygon, the parts (all of them, or only the selected one
// when show_all_parts is 0 and a part is selected) and the marker, and
// caches what it drew.
void draw_outline(int16_t show_all_parts);
// Draws the cached outline again in colour 0.
void erase_outline();
