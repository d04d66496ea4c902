// evolve's start-up and command loop.
#pragma once
#include <cstdint>

#include "evolve/command.h"

// Seeds the random source with seed, fills the symbol table and builds the
// first population. Once a run: the symbols live until the program ends.
void start_evolve(uint16_t seed);

// The seed of a run without --seed: the low 16 bits of the clock's seconds.
uint16_t clock_seed();

// Start-up with seed, then the command loop until QUIT or the end of the
// input, its lines read by reader (standard input when none); returns the
// exit status.
int evolve_main(uint16_t seed, LineReader reader = nullptr);
