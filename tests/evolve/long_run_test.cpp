// Long fixed-seed runs: the whole state after many generations, as a hash,
// so that no change to the cycle's code can alter a result unnoticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/rand.h"
#include "evolve/draws.h"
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

// The shuffle of small populations counts keys in bytes and packs the index
// in 8 bits: the counts around that limit, with many equal keys and with none.
TEST(LongRun, ShuffleAroundTheSmallPopulationLimit) {
  for (int count : {100, few_keys - 1, few_keys, few_keys + 1}) {
    for (int key_range : {3, 32768}) {
      expect_key_sort_is_stable(count, key_range, static_cast<uint16_t>(count * 7 + key_range));
    }
  }
}

// Remainders and divisibility of every draw by multiplication, against % for
// all divisors at the draws where the result turns over, and all draws for a few.
TEST(LongRun, RemaindersOfDrawsWithoutDivision) {
  for (uint32_t d = 1; d <= 32768; ++d) {
    const Divisor x = divisor(d);
    for (uint32_t n : {0u, 1u, d - 1, d, d + 1, 2 * d - 1, 32767u - 32767u % d, 32767u}) {
      if (n > 32767) continue;
      ASSERT_EQ(remainder(n, x), n % d) << n << " mod " << d;
      ASSERT_EQ(divides(x, n), n % d == 0) << n << " mod " << d;
    }
  }
  for (uint32_t d : {3u, 7u, 10u, 26u, 1000u, 32767u}) {
    const Divisor x = divisor(d);
    for (uint32_t n = 0; n <= 32767; ++n) {
      ASSERT_EQ(remainder(n, x), n % d) << n << " mod " << d;
      ASSERT_EQ(divides(x, n), n % d == 0) << n << " mod " << d;
    }
  }
}

// Draws worked out ahead are the generator's own numbers, and the generator
// ends where the last one handed out left it.
TEST(LongRun, DrawsAheadMatchTheGenerator) {
  for (int n : {1, 3, 4, 5, 8, 101}) {
    common::srand(77);
    std::vector<int16_t> expected;
    for (int k = 0; k < n; ++k) expected.push_back(common::rand());
    const int16_t next = common::rand();
    common::srand(77);
    std::vector<int16_t> got;
    draw_while([&](int16_t draw) {
      got.push_back(draw);
      return static_cast<int>(got.size()) < n;
    });
    EXPECT_EQ(got, expected) << n;
    EXPECT_EQ(common::rand(), next) << n;
  }
}

}  // namespace
