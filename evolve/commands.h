// The command line's vocabulary: the variables with their limits, the
// commands GO, DUMP and QUIT, and the start-up that installs them.
#pragma once
#include <cstdint>

#include "evolve/population.h"

// Seeds the random source with seed, fills the symbol table and builds the
// first population. Once a run: the symbols live until the program ends.
void start_evolve(uint16_t seed);

// The routines of the commands, given the text after the command's name.
void exego(const char* text);                 // GO [N]: N generations, one without N
void exedump(const char* text);               // DUMP [N]: the N fittest, all without N
[[noreturn]] void exequit(const char* text);  // QUIT: status 0 once all output is written

// Set by what feeds the lines while a GO runs (the page's Stop button): the
// GO ends before its next generation, and clears it. Nothing sets it at a
// terminal.
extern bool go_stop_requested;

// One line of DUMP: the fitness, two tabs, and " c" for each gene.
void printind(const Individual* x);
