// evolve's start-up and command loop.
#pragma once
#include <cstdint>

// Seeds the random source with seed, fills the symbol table and builds the
// first population. Once a run: the symbols live until the program ends.
void start_evolve(uint16_t seed);

// Start-up with the clock's seed, then the command loop until QUIT or the end
// of standard input; returns the exit status.
int evolve_main();
