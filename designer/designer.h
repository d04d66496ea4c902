// designer's entry point, shared by the window program and replay.
#pragma once

// Runs designer from start-up to Quit and returns its exit status.
int designer_main();
