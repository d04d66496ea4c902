// The two pictures of the design: Draw's recursive copies and Paint's
// random iteration.
#pragma once
#include <cstdint>

// Draws the seed polygon under the map (a b; c d) + (e, f), then, while
// levels remain, every part's copy inside it. ESC stops it and stays waiting.
void draw_fractal(float a, float b, float c, float d, float e, float f, int16_t levels_to_go);

// Paints the attractor by random iteration until a key waits or 9,999
// points are done. The key is left waiting.
void paint_fractal();
