// The settings and counters the user sees as variables at the command line.
#pragma once
#include <cstdint>

extern int16_t LEN;   // genes per individual
extern int16_t LOWA;  // lowest allele, a character code
extern int16_t HIA;   // highest allele, a character code
extern int16_t POP;   // individuals in the population
extern int32_t FIT;   // total fitness of the current population
extern int16_t MU;    // an individual mutates when a draw is divisible by this
extern int16_t NMU;   // mutations since the population was built
extern int16_t GEN;   // generations since the population was built
