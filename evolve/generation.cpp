// One generation: selection, crossover, mutation and scoring.
//
// Every step is tuned: draws worked out four at a time (draws.h), remainders
// by multiplication, genes copied and exchanged a word at a time, genomes of 8
// to 16 genes as two overlapping words, the individuals of large populations
// fetched ahead. Each step must give what its plain rule gives, draw for draw
// and byte for byte; the tests named (in tests/evolve/, with the plain models
// of plain_rules.h) hold it to that.
//
// Selection  average = FIT x 128 / POP, unsigned and truncated; at 0 nothing is
//            copied. Otherwise a walk from index 0, wrapping, takes one draw per
//            individual it meets and copies the individual (genes and fitness, not
//            the key) into the next entry of sparepop when the draw mod 256 is at
//            most fitness x 16384 / average, until POP are copied. curpop and
//            sparepop then change places, also when nothing was copied.
//            selection_test.cpp: Selection.CopiesOnACyclicWalkByThreshold,
//            Selection.NoFitnessCopiesNothingAndStillExchangesArrays
// Sorting    every sort_key is a draw, in index order; the references are then
//            sorted by key, largest first, equal keys keeping their order.
//            key_sort_test.cpp: KeySort.SortsLargestKeyFirstKeepingEqualKeysInOrder,
//            KeySort.FewAreShuffledByTheirDrawsInOrder
// Crossover  the sorted references pair up, 0 with 1, 2 with 3 (an odd last one is
//            left alone); a pair draws first = draw mod LEN, then last = first +
//            draw mod (LEN - first), and exchanges genes first to last.
//            crossover_test.cpp: Crossover.PairsAfterTheShuffleExchangeTheirDrawnSegments,
//            Crossover.WordWiseExchangeMatchesByteWise,
//            Crossover.SingleIndividualDrawsItsKeyOnly
// Mutation   one draw per individual in index order; where it divides by |MU|, NMU
//            counts one, and gene (draw mod LEN) becomes a new allele, LOWA + draw
//            mod allele count.
//            mutation_test.cpp: Mutation.ADrawDivisibleByMuMutatesOneGeneWithTwoMoreDraws
// Scoring    fitness = the positions below LEN and below 20 where the gene is the
//            target's letter; FIT is their sum (evalpop, in population.cpp).
//            scoring_test.cpp: Scoring.CountsMatchesInTheFirstTwentyPositionsAtMost,
//            Scoring.StoreScoringMatchesThePlainCountAtEveryLength
// Whole runs long_run_test.cpp: LongRun.StateAfterManyGenerationsIsUnchanged pins runs
//            through every path; draws_test.cpp: Draws.WorkedOutAheadAreTheGeneratorsOwn,
//            Draws.RemaindersByMultiplicationMatchDivision.
#include "evolve/generation.h"

#include <array>
#include <bit>  // std::endian
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/rand.h"
#include "evolve/draws.h"
#include "evolve/variables.h"
#include "evolve/words.h"

namespace {

// Genomes of 8 to 16 genes (LEN 10 at start-up) are handled as two
// overlapping words, the first eight genes and the last eight.
bool short_genomes() { return LEN >= 8 && LEN <= 16; }

void copy_short(Individual* destination, const Individual* source, size_t length) {
  const char* const from = source->genes;
  char* const to = destination->genes;
  const uint64_t head = load8(from);
  const uint64_t tail = load8(from + length - 8);
  store8(to, head);
  store8(to + length - 8, tail);
  destination->fitness = source->fitness;  // the sort key stays
}

constexpr int ahead = 4;  // individuals prefetched ahead of the one worked on

}  // namespace

void copyind(Individual* destination, const Individual* source) {
  std::memcpy(destination->genes, source->genes, static_cast<size_t>(LEN));
  destination->fitness = source->fitness;  // the sort key stays
}

void selectpop() {
  // v = 128 x fitness / mean fitness, both divisions truncated in 32 bits.
  // A fitness is a score, from 0 to target_length.
  const uint32_t average = static_cast<uint32_t>(FIT) * 128u / static_cast<uint32_t>(POP);
  if (average != 0) {
    // The draws do not depend on the copies, so the walk first picks all the
    // sources (into the sort's scratch, free until the shuffle) and the copies
    // follow, for large populations with the next ones already on their way.
    Individual** const chosen = sortpop;
    Individual* const* const from = curpop;
    Individual* const* const to = sparepop;
    const int count = POP;
    Individual* const* at = from;
    Individual** kept = chosen;
    draw_while([&](int16_t draw) {  // walks round and round from index 0
      Individual* const x = *at;
      const auto r = static_cast<uint32_t>(draw % 256);
      *kept = x;  // kept only when it passes: half the draws do, no branch guesses that
      // r <= v, v = 16384 x fitness / average truncated, is r x average <= 16384 x fitness.
      kept += r * average <= static_cast<uint32_t>(x->fitness) * 16384u;
      at = at + 1 == from + count ? from : at + 1;
      return kept != chosen + count;
    });
    const auto length = static_cast<size_t>(LEN);
    if (short_genomes()) {
      for (int k = 0; k < count; ++k) copy_short(to[k], chosen[k], length);
    } else {
      const bool fetch = genes_beyond_cache();
      for (int k = 0; k < count; ++k) {
        if (fetch && k + ahead < count) {
          prefetch_bytes<FetchFor::read>(chosen[k + ahead]->genes, LEN);
          prefetch_bytes<FetchFor::write>(to[k + ahead]->genes, LEN);
        }
        copyind(to[k], chosen[k]);
      }
    }
  }
  std::swap(curpop, sparepop);  // also when nothing was copied
}

namespace {

// m of divisor(d) at index d, for the second draw of a segment: mod LEN - first.
constexpr auto segment_divisors = [] {
  std::array<uint32_t, 32768> m{};
  for (uint32_t d = 1; d < m.size(); ++d) m[d] = divisor(d).m;
  return m;
}();

// Memory bytes from byte q on, or up to byte q, of a word read with load8, for
// q from -8 to 15 at index q + 8: the byte masks of segments in short genomes.
constexpr uint64_t byte_mask(int lo, int hi) {  // bytes lo to hi, any range
  uint64_t mask = 0;
  for (int b = 0; b < 8; ++b) {
    if (b < lo || b > hi) continue;
    mask |= uint64_t{0xff} << (std::endian::native == std::endian::little ? 8 * b : 56 - 8 * b);
  }
  return mask;
}
constexpr auto bytes_from = [] {
  std::array<uint64_t, 24> m{};
  for (int q = -8; q < 16; ++q) m[static_cast<size_t>(q + 8)] = byte_mask(q, 7);
  return m;
}();
constexpr auto bytes_to = [] {
  std::array<uint64_t, 24> m{};
  for (int q = -8; q < 16; ++q) m[static_cast<size_t>(q + 8)] = byte_mask(0, q);
  return m;
}();

void swap_bytes(char* p, char* q, uint64_t x, uint64_t y, uint64_t mask) {
  const uint64_t change = (x ^ y) & mask;
  store8(p, x ^ change);
  store8(q, y ^ change);
}

// The masks of a segment's genes in one of the two words of a short genome.
struct SegmentMasks {
  const uint64_t* from = nullptr;  // from[first]: the word's bytes from gene first on
  const uint64_t* to = nullptr;    // to[last]: its bytes up to gene last
  explicit SegmentMasks(int at) : from(bytes_from.data() + 8 - at), to(bytes_to.data() + 8 - at) {}
  uint64_t operator()(CrossSegment segment) const { return from[segment.first] & to[segment.last]; }
};

// cross for short genomes: no loop whose length a branch would have to guess.
void cross_short(Individual* x, Individual* y, int tail, uint64_t head_mask, uint64_t tail_mask) {
  char* const p = x->genes;
  char* const q = y->genes;
  const uint64_t x_head = load8(p);
  const uint64_t y_head = load8(q);
  const uint64_t x_tail = load8(p + tail);
  const uint64_t y_tail = load8(q + tail);
  swap_bytes(p, q, x_head, y_head, head_mask);
  swap_bytes(p + tail, q + tail, x_tail, y_tail, tail_mask);
}

// The segment of two draws: first = draw mod LEN, last = first + draw mod (LEN - first).
CrossSegment segment_of(int16_t start_draw, int16_t end_draw, Divisor length) {
  CrossSegment segment;
  segment.first = static_cast<int>(remainder(static_cast<uint32_t>(start_draw), length));
  const uint32_t rest = length.d - static_cast<uint32_t>(segment.first);
  segment.last = segment.first + static_cast<int>(remainder(static_cast<uint32_t>(end_draw),
                                                            {rest, segment_divisors[rest]}));
  return segment;
}

}  // namespace

void cross(Individual* x, Individual* y, CrossSegment segment) {
  char* p = x->genes + segment.first;
  char* q = y->genes + segment.first;
  auto n = static_cast<size_t>(segment.last - segment.first + 1);  // both ends included
  for (; n >= 8; n -= 8, p += 8, q += 8) {
    const uint64_t u = load8(p);
    store8(p, load8(q));
    store8(q, u);
  }
  for (; n > 0; --n) std::swap(*p++, *q++);
}

void crosspop() {
  const int count = POP;
  if (count <= few_keys) {
    draw_keys_and_sort_few(curpop, sortpop, count);
    std::swap(curpop, sortpop);  // the old order is scratch now
  } else {
    int i = 0;
    draw_while([&](int16_t draw) {
      curpop[i]->sort_key = draw;
      return ++i < count;
    });
    sort_by_key(curpop, sortpop, count);
  }
  // The pairs' segments are drawn a chunk of pairs at a time, two draws a
  // pair, and then exchanged; for large populations a pair's genes are
  // fetched a few pairs ahead of its exchange.
  const int pairs = count / 2;  // with an odd POP the last one is not crossed
  const int length = LEN;
  const Divisor length_divisor = divisor(static_cast<uint32_t>(length));
  const bool is_short = short_genomes();
  const bool fetch = genes_beyond_cache();
  const SegmentMasks head_masks(0);
  const SegmentMasks tail_masks(length - 8);
  constexpr int chunk = 64;
  for (int done = 0; done < pairs; done += chunk) {
    const int n = pairs - done < chunk ? pairs - done : chunk;
    int16_t draws[2 * chunk];
    int drawn = 0;
    draw_while([&](int16_t draw) {
      draws[drawn] = draw;
      return ++drawn < 2 * n;
    });
    Individual* const* const pair = curpop + 2 * done;
    auto segment = [&](int k) {
      return segment_of(draws[2 * k], draws[2 * k + 1], length_divisor);
    };
    if (is_short) {
      for (int k = 0; k < n; ++k) {
        const CrossSegment s = segment(k);
        cross_short(pair[2 * k], pair[2 * k + 1], length - 8, head_masks(s), tail_masks(s));
      }
      continue;
    }
    for (int k = 0; k < n; ++k) {
      if (fetch && k + ahead < n) {
        const CrossSegment s = segment(k + ahead);
        const int genes = s.last - s.first + 1;
        prefetch_bytes<FetchFor::write>(pair[2 * (k + ahead)]->genes + s.first, genes);
        prefetch_bytes<FetchFor::write>(pair[2 * (k + ahead) + 1]->genes + s.first, genes);
      }
      cross(pair[2 * k], pair[2 * k + 1], segment(k));
    }
  }
}

void mutate(Individual* x) {
  const int p = common::rand() % LEN;
  x->genes[p] = new_allele(allele_count());
}

void mutatepop() {
  const Divisor mu =
      divisor(static_cast<uint32_t>(std::abs(MU)));  // a negative MU acts as its absolute value
  const int count = POP;
  int i = 0;
  while (i < count) {
    // Draws until an individual mutates, which takes two more draws of its own.
    draw_while(
        [&](int16_t draw) { return !divides(mu, static_cast<uint32_t>(draw)) && ++i < count; });
    if (i == count) break;
    NMU = static_cast<int16_t>(NMU + 1);
    mutate(curpop[i++]);
  }
}

void run_generation() {
  selectpop();
  crosspop();
  mutatepop();
  evalpop();
  GEN = static_cast<int16_t>(GEN + 1);
}
