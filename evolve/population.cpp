// Building, scoring, destroying and rebuilding the population.
#include "evolve/population.h"

#include <sys/mman.h>

#include <bit>  // std::endian
#include <cstdio>
#include <cstdlib>

#include "common/rand.h"
#include "evolve/messages.h"
#include "evolve/variables.h"
#include "evolve/words.h"

Individual** curpop = nullptr;
Individual** sparepop = nullptr;
Individual** sortpop = nullptr;
FitnessSummary fitness_summary;
const char target[target_length + 1] = "HELLOTHEREGRANITEMAN";

namespace {
// All 2 x POP individuals and their gene blocks, each in one zero-filled block,
// so that a rebuild is two allocations and a destruction two releases.
Individual* individual_store = nullptr;
char* gene_store = nullptr;

// A generation touches genes all over the store; large pages spare it most
// of the address-translation misses. Only a hint: nothing changes without them.
void ask_for_huge_pages(char* block, size_t size) {
  constexpr uintptr_t huge_page = uintptr_t{2} << 20;
  const auto start = (reinterpret_cast<uintptr_t>(block) + huge_page - 1) & ~(huge_page - 1);
  const auto end = (reinterpret_cast<uintptr_t>(block) + size) & ~(huge_page - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// The gene store ends in this many spare bytes, so that the target's length
// can be read in whole words from the start of any gene block.
constexpr size_t store_padding = 24;
constexpr char padded_target[store_padding] = "HELLOTHEREGRANITEMAN";

// The top bit of each of the first n bytes of a word read from memory.
constexpr uint64_t first_bytes(int n) {
  constexpr uint64_t tops = 0x8080808080808080ull;
  if (n >= 8) return tops;
  if constexpr (std::endian::native == std::endian::little)
    return tops & ((uint64_t{1} << (8 * n)) - 1);
  else
    return tops & ~(~uint64_t{0} >> (8 * n));
}

// Fitness for gene blocks inside the store, eight positions a word: a position
// matches where the difference of the two words has a zero byte. The words
// and their masks are fixed by LEN, so they are worked out once for a population.
struct StoreScorer {
  static constexpr int words = (target_length + 7) / 8;
  int used = 0;                // words that hold genes
  int32_t scored = 0;          // positions compared: LEN, at most target_length
  uint64_t masks[words] = {};  // top bit of each byte holding a gene

  explicit StoreScorer(int16_t length) {
    const int n = length < target_length ? length : target_length;
    scored = n;
    used = (n + 7) / 8;
    for (int w = 0; w < used; ++w) masks[w] = first_bytes(n - 8 * w);
  }

  // Counts the positions that differ, a byte's top bit set where the
  // difference is not zero, and takes them from the positions scored.
  template <int used_words>
  int32_t score(const char* genes) const {
    constexpr uint64_t low7 = 0x7f7f7f7f7f7f7f7full;
    uint64_t bits = 0;  // one bit per differing byte, at its bottom: up to 3 a byte
    for (int w = 0; w < used_words; ++w) {
      const uint64_t x = load8(genes + 8 * w) ^ load8(padded_target + 8 * w);
      bits += ((((x & low7) + low7) | x) & masks[w]) >> 7;
    }
    return scored - static_cast<int32_t>((bits * every_byte) >> 56);  // their sum, in the top byte
  }

  // The best and worst fitness come along at almost no cost, for --stats.
  template <int used_words, bool fetch>
  FitnessSummary score_all(Individual* const* individuals, int count) const {
    constexpr int ahead = 8;  // the individuals lie scattered over the gene store
    FitnessSummary summary{0, 0, target_length};
    for (int i = 0; i < count; ++i) {
      if (fetch && i + ahead < count) prefetch_line<FetchFor::read>(individuals[i + ahead]->genes);
      Individual* const x = individuals[i];
      const int32_t fitness = score<used_words>(x->genes);
      x->fitness = fitness;
      summary.total += fitness;
      summary.best = fitness > summary.best ? fitness : summary.best;
      summary.worst = fitness < summary.worst ? fitness : summary.worst;
    }
    return summary;
  }

  template <bool fetch>
  FitnessSummary score_all(Individual* const* individuals, int count) const {
    switch (used) {
      case 1:
        return score_all<1, fetch>(individuals, count);
      case 2:
        return score_all<2, fetch>(individuals, count);
      default:
        return score_all<3, fetch>(individuals, count);
    }
  }
};

}  // namespace

bool genes_beyond_cache() {
  constexpr size_t cached_gene_bytes = size_t{1} << 15;
  return static_cast<size_t>(POP) * static_cast<size_t>(LEN) > cached_gene_bytes;
}

int8_t allele_count() { return allele_count_of(LOWA, HIA); }

char allele_of(int16_t draw, int8_t count) {
  return static_cast<char>(static_cast<uint8_t>(LOWA + draw % count));
}

char new_allele(int8_t count) { return allele_of(common::rand(), count); }

Individual* newind(Individual* individual, char* genes) {
  individual->fitness = 0;
  individual->genes = genes;
  const int8_t count = allele_count();
  for (int16_t i = 0; i < LEN; ++i) genes[i] = new_allele(count);
  return individual;
}

void genpop() {
  const auto count = static_cast<size_t>(POP);
  const auto length = static_cast<size_t>(LEN);
  curpop = static_cast<Individual**>(std::calloc(count, sizeof(Individual*)));
  sparepop = static_cast<Individual**>(std::calloc(count, sizeof(Individual*)));
  sortpop = static_cast<Individual**>(std::calloc(count, sizeof(Individual*)));
  if (curpop == nullptr || sparepop == nullptr || sortpop == nullptr)
    fatal("No memory for population");
  individual_store = static_cast<Individual*>(std::calloc(2 * count, sizeof(Individual)));
  gene_store = static_cast<char*>(std::calloc(2 * count * length + store_padding, 1));
  if (gene_store != nullptr) ask_for_huge_pages(gene_store, 2 * count * length);
  if (individual_store == nullptr || gene_store == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "No memory to generate population of size %d\n", POP);
    fatal(text);
  }
  for (size_t i = 0; i < count; ++i) {  // genes drawn for curpop[i], then sparepop[i]
    curpop[i] = newind(&individual_store[2 * i], gene_store + 2 * i * length);
    sparepop[i] = newind(&individual_store[2 * i + 1], gene_store + (2 * i + 1) * length);
  }
}

void evalpop() {
  const StoreScorer scorer(LEN);
  fitness_summary = genes_beyond_cache() ? scorer.score_all<true>(curpop, POP)
                                         : scorer.score_all<false>(curpop, POP);
  FIT = fitness_summary.total;
}

void killpop() {
  if (curpop != nullptr) warning("Destroying old population...");
  std::free(curpop);
  std::free(sparepop);
  std::free(sortpop);
  std::free(individual_store);
  std::free(gene_store);
  curpop = sparepop = sortpop = nullptr;
  individual_store = nullptr;
  gene_store = nullptr;
  NMU = 0;
}

void rebuildpop(const Symbol* setting, int32_t value) {
  killpop();  // while the old settings still describe the old population
  if (setting != nullptr) symstore(setting, value);
  GEN = 0;
  genpop();
  evalpop();
}
