// A design at the model's limits (19 parts, 19 vertices), for the tests and
// benchmarks of the renderers.
#pragma once

// Replaces the design's parts and seed polygon with a ring of 19 small
// parts around a 19-gon, placed in the middle of the screen. The matrices
// are left to start-up, as for any design.
void load_full_design();
