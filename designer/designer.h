// designer's entry point, shared by the window program and replay.
#pragma once

// Runs designer from start-up to Quit and returns its exit status.
int designer_main();

// The design, the outline and marker caches, the video configuration, the
// menu cursor and the random generator as the program starts with them, so
// that designer_main can run again in the same process.
void reset_designer();
