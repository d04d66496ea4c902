// Long fixed-seed runs: the whole state after many generations, as a hash,
// so that no change to the cycle's code can alter a result unnoticed.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/rand.h"
#include "evolve/generation.h"
#include "population_fixture.h"

namespace {

// 64-bit FNV-1a over the bytes of each value fed to it.
struct Hash {
  uint64_t value = 14695981039346656037ull;
  void add(const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      value ^= static_cast<const unsigned char*>(data)[i];
      value *= 1099511628211ull;
    }
  }
  template <typename T>
  void add(T x) {
    add(&x, sizeof x);
  }
};

// Every individual of both arrays in array order, the counters and the next draw.
void add_state(Hash& hash) {
  for (Individual** array : {curpop, sparepop}) {
    for (int i = 0; i < POP; ++i) {
      hash.add(array[i]->genes, static_cast<size_t>(LEN));
      hash.add(array[i]->fitness);
      hash.add(array[i]->sort_key);
    }
  }
  hash.add(FIT);
  hash.add(GEN);
  hash.add(NMU);
  hash.add(common::rand());
}

TEST(LongRun, StateAfterManyGenerationsIsUnchanged) {
  const struct {
    int16_t pop, len, lowa, hia, mu;
    int generations;
    uint64_t hash;  // FIT of every generation, then the final state
  } runs[] = {
      {100, 10, 65, 90, 1000, 3000, 1026154453848978269ull},  // the start-up settings
      {100, 20, 65, 90, 7, 500, 3027502958425912759ull},
      {101, 17, 65, 90, -3, 500, 4954184012832464289ull},
      {64, 8, 72, 72, 1000, 300, 4648515352976733169ull},
      {65, 24, 97, 90, 50, 300, 13251442115344317072ull},
      {257, 33, 32, 200, 13, 200, 2588286611538309294ull},
      {1, 5, 65, 90, 1, 50, 13197185219201151243ull},
      {2, 1, 65, 90, 2, 50, 13157781441031917085ull},
      {1000, 100, 65, 90, 1000, 30, 16560926344685025056ull},
      {3000, 300, 65, 90, 100, 5, 16334508703314169775ull},
  };
  for (const auto& run : runs) {
    rebuild(run.pop, run.len, 1234, run.lowa, run.hia);
    MU = run.mu;
    Hash hash;
    for (int g = 0; g < run.generations; ++g) {
      run_generation();
      hash.add(FIT);
    }
    add_state(hash);
    EXPECT_EQ(hash.value, run.hash) << "POP " << run.pop << " LEN " << run.len;
  }
}

}  // namespace
