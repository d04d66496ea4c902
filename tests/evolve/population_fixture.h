// Builds populations with chosen settings and seeds for the in-process tests.
#pragma once
#include <cstdint>
#include <string>

#include "common/rand.h"
#include "evolve/commands.h"
#include "evolve/population.h"
#include "evolve/variables.h"

// evolve's start-up, once a process as in the program: its symbols live until
// the end. Later populations come from rebuild.
inline void start_evolve_once() {
  static const bool started = [] {
    start_evolve(1);
    return true;
  }();
  (void)started;
}

// A new population with these settings (MU 1000) from the seed, as an
// assignment would build it.
inline void rebuild(int16_t pop, int16_t len, uint16_t seed, int16_t lowa = 65, int16_t hia = 90) {
  start_evolve_once();
  POP = pop;
  LEN = len;
  LOWA = lowa;
  HIA = hia;
  MU = 1000;
  common::srand(seed);
  rebuildpop();
}

inline std::string genes_of(const Individual* x) {
  return std::string(x->genes, static_cast<size_t>(LEN));
}
