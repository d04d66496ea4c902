// One generation: selection, crossover, mutation and scoring; the command GO.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/rand.h"
#include "evolve/decimal.h"
#include "evolve/population.h"
#include "evolve/variables.h"

void copyind(Individual* destination, const Individual* source) {
  std::memcpy(destination->genes, source->genes, static_cast<size_t>(LEN));
  destination->fitness = source->fitness;  // the sort key stays
}

void selectpop() {
  // v = 128 x fitness / mean fitness, both divisions truncated in 32 bits.
  const uint32_t average = static_cast<uint32_t>(FIT) * 128u / static_cast<uint32_t>(POP);
  if (average != 0) {
    int16_t i = 0;
    for (int16_t j = 0; j < POP;) {  // walks round and round from index 0
      const Individual* x = curpop[i];
      const uint32_t v = static_cast<uint32_t>(x->fitness) * 16384u / average;
      const auto r = static_cast<uint32_t>(common::rand() % 256);
      if (r <= v) copyind(sparepop[j++], x);
      if (++i == POP) i = 0;
    }
  }
  std::swap(curpop, sparepop);  // also when nothing was copied
}

void sort_by_key(Individual** individuals, Individual** scratch, int count) {
  // Two stable counting passes, low byte then high byte; buckets run from the
  // largest digit down, so equal keys keep their order, as std::stable_sort would.
  size_t low[256] = {};
  size_t high[256] = {};
  for (int i = 0; i < count; ++i) {
    const auto key = static_cast<uint16_t>(individuals[i]->sort_key);
    ++low[255 - (key & 0xffu)];
    ++high[255 - (key >> 8)];
  }
  size_t low_start = 0;
  size_t high_start = 0;
  for (int d = 0; d < 256; ++d) {
    low_start += std::exchange(low[d], low_start);
    high_start += std::exchange(high[d], high_start);
  }
  for (int i = 0; i < count; ++i) {
    const auto key = static_cast<uint16_t>(individuals[i]->sort_key);
    scratch[low[255 - (key & 0xffu)]++] = individuals[i];
  }
  for (int i = 0; i < count; ++i) {
    const auto key = static_cast<uint16_t>(scratch[i]->sort_key);
    individuals[high[255 - (key >> 8)]++] = scratch[i];
  }
}

void cross(Individual* x, Individual* y) {
  const int a = common::rand() % LEN;
  const int b = a + common::rand() % (LEN - a);
  std::swap_ranges(x->genes + a, x->genes + b + 1, y->genes + a);  // a to b, both included
}

void crosspop() {
  for (int16_t i = 0; i < POP; ++i) curpop[i]->sort_key = common::rand();
  sort_by_key(curpop, sortpop, POP);
  for (int k = 0; k + 1 < POP; k += 2) cross(curpop[k], curpop[k + 1]);
}

void mutate(Individual* x) {
  const int p = common::rand() % LEN;
  x->genes[p] = new_allele(allele_count());
}

void mutatepop() {
  for (int16_t i = 0; i < POP; ++i) {
    if (common::rand() % MU != 0) continue;  // a negative MU acts as its absolute value
    NMU = static_cast<int16_t>(NMU + 1);
    mutate(curpop[i]);
  }
}

void run_generation() {
  selectpop();
  crosspop();
  mutatepop();
  evalpop();
  GEN = static_cast<int16_t>(GEN + 1);
}

void exego(const char* text) {
  // Counted down in 16 bits without sign: GO -1 runs 65535 generations.
  auto n = static_cast<uint16_t>(text[0] == '\0' ? 1 : atoi16(text));
  for (; n != 0; --n) {
    std::printf("Generation %d\n", GEN);
    std::fflush(stdout);
    run_generation();
  }
}
