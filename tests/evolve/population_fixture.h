// Builds populations with chosen settings and seeds for the in-process tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/rand.h"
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

// Sorts count individuals with random keys below key_range by sort_by_key and
// checks the order against std::stable_sort, largest key first.
inline void expect_key_sort_is_stable(int count, int key_range, uint16_t seed) {
  std::vector<Individual> people(static_cast<size_t>(count));
  std::vector<Individual*> refs;
  common::srand(seed);
  for (Individual& x : people) {
    x.sort_key = static_cast<int16_t>(common::rand() % key_range);
    refs.push_back(&x);
  }
  std::vector<Individual*> expected = refs;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Individual* a, const Individual* b) { return a->sort_key > b->sort_key; });
  std::vector<Individual*> scratch(refs.size());
  sort_by_key(refs.data(), scratch.data(), count);
  EXPECT_EQ(refs, expected) << count << " keys below " << key_range;
}
