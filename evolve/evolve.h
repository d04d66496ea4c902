// evolve's start-up and command loop.
#pragma once
#include <cstdint>

// Fills the symbol table once and builds the first population after seeding
// the random source with seed. Later calls only reseed and rebuild.
void start_evolve(uint16_t seed);

// Start-up with the clock's seed, then the command loop until QUIT or the end
// of standard input; returns the exit status.
int evolve_main();
