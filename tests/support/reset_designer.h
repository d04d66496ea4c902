// designer's globals back at their program-start values, so that one
// process can run designer_main more than once: tests and benchmarks do.
#pragma once

// The design, the outline and marker caches, the video configuration, the
// menu cursor and the random generator as the program starts with them.
void reset_designer();
