// The shuffle's sort: references by random key, largest first, stable.
#include <cstdint>
#include <utility>

#include "evolve/population.h"

namespace {

// Up to this many references are sorted as packed words on the stack.
constexpr int few_keys = 256;

// Each word holds 32767 - key above the reference's index, so that ascending
// words are descending keys with equal keys in their old order; two stable
// counting passes, the key's low 8 bits and then its high 7, order them.
void sort_few_by_key(Individual** individuals, Individual** scratch, int count) {
  constexpr int index_bits = 8;
  static_assert(few_keys <= 1 << index_bits);
  uint32_t words[few_keys];  // only the first count are used
  uint32_t sorted[few_keys];
  uint32_t low[256] = {};
  uint32_t high[128] = {};
  for (int i = 0; i < count; ++i) {
    scratch[i] = individuals[i];
    const uint32_t word = (32767u - static_cast<uint32_t>(individuals[i]->sort_key)) << index_bits |
                          static_cast<uint32_t>(i);
    words[i] = word;
    ++low[(word >> index_bits) & 255u];
    ++high[word >> (index_bits + 8)];
  }
  uint32_t low_start = 0;
  uint32_t high_start = 0;
  for (int d = 0; d < 128; ++d) {
    low_start += std::exchange(low[d], low_start);
    high_start += std::exchange(high[d], high_start);
  }
  for (int d = 128; d < 256; ++d) low_start += std::exchange(low[d], low_start);
  for (int i = 0; i < count; ++i) sorted[low[(words[i] >> index_bits) & 255u]++] = words[i];
  for (int i = 0; i < count; ++i) words[high[sorted[i] >> (index_bits + 8)]++] = sorted[i];
  for (int k = 0; k < count; ++k) individuals[k] = scratch[words[k] & ((1u << index_bits) - 1)];
}

}  // namespace

void sort_by_key(Individual** individuals, Individual** scratch, int count) {
  if (count <= few_keys) {
    sort_few_by_key(individuals, scratch, count);
    return;
  }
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
