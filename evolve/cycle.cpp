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
  const auto length = static_cast<size_t>(LEN);
  if (length >= 8 && length <= 16) {  // short genomes (LEN 10 at start-up): two overlapping words
    uint64_t head = 0;
    uint64_t tail = 0;
    std::memcpy(&head, source->genes, 8);
    std::memcpy(&tail, source->genes + length - 8, 8);
    std::memcpy(destination->genes, &head, 8);
    std::memcpy(destination->genes + length - 8, &tail, 8);
  } else {
    std::memcpy(destination->genes, source->genes, length);
  }
  destination->fitness = source->fitness;  // the sort key stays
}

namespace {

constexpr int ahead = 4;  // individuals prefetched ahead of the one worked on

template <int for_write>
void prefetch_genes(const char* genes, int length) {
  for (int offset = 0; offset < length; offset += 64) __builtin_prefetch(genes + offset, for_write);
}

}  // namespace

void selectpop() {
  // v = 128 x fitness / mean fitness, both divisions truncated in 32 bits.
  // A fitness is a score, from 0 to target_length.
  const uint32_t average = static_cast<uint32_t>(FIT) * 128u / static_cast<uint32_t>(POP);
  if (average != 0) {
    // The draws do not depend on the copies, so the walk first picks all the
    // sources (into the sort's scratch, free until the shuffle) and the copies
    // follow with the next ones already on their way from memory.
    Individual** const chosen = sortpop;
    uint32_t threshold[target_length + 1] = {};  // v for every fitness score can give
    for (uint32_t f = 0; f <= target_length; ++f) threshold[f] = f * 16384u / average;
    int16_t i = 0;
    for (int16_t j = 0; j < POP;) {  // walks round and round from index 0
      Individual* x = curpop[i];
      const auto r = static_cast<uint32_t>(common::rand() % 256);
      chosen[j] = x;  // kept only when it passes: half the draws do, no branch guesses that
      j = static_cast<int16_t>(j + (r <= threshold[x->fitness]));
      i = static_cast<int16_t>(i + 1 == POP ? 0 : i + 1);
    }
    for (int j = 0; j < POP; ++j) {
      if (j + ahead < POP) {
        prefetch_genes<0>(chosen[j + ahead]->genes, LEN);
        prefetch_genes<1>(sparepop[j + ahead]->genes, LEN);
      }
      copyind(sparepop[j], chosen[j]);
    }
  }
  std::swap(curpop, sparepop);  // also when nothing was copied
}

void sort_by_key(Individual** individuals, Individual** scratch, int count) {
  // Keys are draws, 0 to 32767. Two stable counting passes, the low 8 bits and
  // then the high 7; buckets run from the largest digit down, so that equal
  // keys keep their order, as std::stable_sort would.
  uint32_t low[256] = {};
  uint32_t high[128] = {};
  auto low_bucket = [](const Individual* x) {
    return 255u - (static_cast<uint32_t>(x->sort_key) & 0xffu);
  };
  auto high_bucket = [](const Individual* x) {
    return 127u - (static_cast<uint32_t>(x->sort_key) >> 8);
  };
  for (int i = 0; i < count; ++i) {
    ++low[low_bucket(individuals[i])];
    ++high[high_bucket(individuals[i])];
  }
  uint32_t start = 0;
  for (uint32_t& n : low) start += std::exchange(n, start);
  start = 0;
  for (uint32_t& n : high) start += std::exchange(n, start);
  for (int i = 0; i < count; ++i) scratch[low[low_bucket(individuals[i])]++] = individuals[i];
  for (int i = 0; i < count; ++i) individuals[high[high_bucket(scratch[i])]++] = scratch[i];
}

CrossSegment draw_segment() {
  CrossSegment segment;
  segment.first = common::rand() % LEN;
  segment.last = segment.first + common::rand() % (LEN - segment.first);
  return segment;
}

void cross(Individual* x, Individual* y, CrossSegment segment) {
  char* p = x->genes + segment.first;
  char* q = y->genes + segment.first;
  auto n = static_cast<size_t>(segment.last - segment.first + 1);  // both ends included
  for (; n >= 8; n -= 8, p += 8, q += 8) {
    uint64_t u = 0;
    uint64_t w = 0;
    std::memcpy(&u, p, 8);
    std::memcpy(&w, q, 8);
    std::memcpy(p, &w, 8);
    std::memcpy(q, &u, 8);
  }
  for (; n > 0; --n) std::swap(*p++, *q++);
}

void crosspop() {
  for (int16_t i = 0; i < POP; ++i) curpop[i]->sort_key = common::rand();
  sort_by_key(curpop, sortpop, POP);
  // Each pair's segment is drawn a few pairs ahead of its exchange, in the same
  // order of draws, so that its genes can be fetched while others are crossed.
  const int pairs = POP / 2;  // with an odd POP the last one is not crossed
  CrossSegment pending[ahead];
  auto draw_and_fetch = [&](int k) {
    pending[k % ahead] = draw_segment();
    const CrossSegment& s = pending[k % ahead];
    prefetch_genes<1>(curpop[2 * k]->genes + s.first, s.last - s.first + 1);
    prefetch_genes<1>(curpop[2 * k + 1]->genes + s.first, s.last - s.first + 1);
  };
  for (int k = 0; k < pairs && k < ahead; ++k) draw_and_fetch(k);
  for (int k = 0; k < pairs; ++k) {
    const CrossSegment segment = pending[k % ahead];
    if (k + ahead < pairs) draw_and_fetch(k + ahead);
    cross(curpop[2 * k], curpop[2 * k + 1], segment);
  }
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
