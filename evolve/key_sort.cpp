// The shuffle's sort: references by random key, largest first, stable.
#include <bit>  // std::endian
#include <cstdint>
#include <utility>

#include "evolve/draws.h"
#include "evolve/generation.h"
#include "evolve/words.h"

namespace {

// Turns byte counts into the starts of their buckets, eight at a time: the
// product with every_byte sums each byte with those below it. The counts add
// up to no more than few_keys, so no byte overflows.
void bucket_starts(uint8_t* counts, int n) {  // n a multiple of 8
  if constexpr (std::endian::native != std::endian::little) {
    uint8_t start = 0;
    for (int b = 0; b < n; ++b)
      start = static_cast<uint8_t>(start + std::exchange(counts[b], start));
    return;
  }
  uint64_t below = 0;  // the counts of all earlier words
  for (int b = 0; b < n; b += 8) {
    const uint64_t word = load8(counts + b);
    const uint64_t inclusive = word * every_byte;
    store8(counts + b, inclusive - word + below * every_byte);
    below += inclusive >> 56;
  }
}

// Up to few_keys references sorted as words holding 32767 - key (a draw, 0 to
// 32767, so its low 15 bits inverted) above the reference's index, so that
// ascending words are descending keys with equal keys in their old order; two
// stable counting passes, the key's low 8 bits and then its high 7, order them.
constexpr int index_bits = 8;
static_assert(few_keys < 1 << index_bits);

struct FewKeyCounts {
  alignas(8) uint8_t low[256] = {};
  alignas(8) uint8_t high[128] = {};
};

uint32_t counted_word(FewKeyCounts& counts, int index, int16_t key) {
  const uint32_t word =
      (static_cast<uint32_t>(key) ^ 32767u) << index_bits | static_cast<uint32_t>(index);
  ++counts.low[(word >> index_bits) & 255u];
  ++counts.high[word >> (index_bits + 8)];
  return word;
}

// Puts from[index] of every word into to, in the words' order.
void sort_words(FewKeyCounts& counts, const uint32_t* words, int count, Individual* const* from,
                Individual** to) {
  bucket_starts(counts.low, 256);
  bucket_starts(counts.high, 128);
  uint32_t by_low[few_keys];  // the first count are filled
  for (int i = 0; i < count; ++i) by_low[counts.low[(words[i] >> index_bits) & 255u]++] = words[i];
  for (int i = 0; i < count; ++i) {
    const uint32_t word = by_low[i];
    to[counts.high[word >> (index_bits + 8)]++] = from[word & ((1u << index_bits) - 1)];
  }
}

}  // namespace

void draw_keys_and_sort_few(Individual* const* individuals, Individual** shuffled, int count) {
  FewKeyCounts counts;
  uint32_t words[few_keys];  // the first count are filled
  int i = 0;
  draw_while([&](int16_t key) {
    individuals[i]->sort_key = key;
    words[i] = counted_word(counts, i, key);
    return ++i < count;
  });
  sort_words(counts, words, count, individuals, shuffled);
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
