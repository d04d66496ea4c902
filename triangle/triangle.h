// triangle's entry point, shared by the window program and replay.
#pragma once

// Runs the demonstration to its end and returns its exit status.
int triangle_main();
