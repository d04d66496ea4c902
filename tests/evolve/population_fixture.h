// Builds populations with chosen settings and seeds for the in-process tests.
#pragma once
#include <cstdint>
#include <string>

#include "evolve/evolve.h"
#include "evolve/population.h"
#include "evolve/variables.h"

inline void rebuild(int16_t pop, int16_t len, uint16_t seed, int16_t lowa = 65, int16_t hia = 90) {
  POP = pop;
  LEN = len;
  LOWA = lowa;
  HIA = hia;
  MU = 1000;
  start_evolve(seed);
}

inline std::string genes_of(const Individual* x) { return std::string(x->genes, LEN); }
