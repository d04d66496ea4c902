// Crossover: the shuffle's pairs exchange a drawn segment of genes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/rand.h"
#include "evolve/generation.h"
#include "plain_rules.h"
#include "population_fixture.h"

namespace {

// Genes that tell the individuals apart at every position (up to 256 of them).
std::string marked_genes(int i, int16_t length) {
  std::string genes;
  for (int k = 0; k < length; ++k) genes += static_cast<char>(7 * i + k);
  return genes;
}

TEST(Crossover, PairsAfterTheShuffleExchangeTheirDrawnSegments) {
  const struct {
    int16_t pop;
    int16_t len;
  } cases[] = {
      {5, 8},  // the last one is not crossed
      {6, 8},    {6, 1},     {6, 7},
      {7, 9},    {6, 16},    {6, 17},  // either side of the two-word genomes
      {255, 16},                       // the most for the shuffle of few
      {256, 24},                       // the fewest for the general sort
      {300, 12}, {300, 200},           // genes beyond the cache, fetched ahead
  };
  for (const auto& c : cases) {
    rebuild(c.pop, c.len, 4);
    std::vector<Individual*> original(curpop, curpop + c.pop);
    for (int i = 0; i < c.pop; ++i)
      marked_genes(i, c.len).copy(curpop[i]->genes, static_cast<size_t>(c.len));

    common::srand(11);
    std::vector<int16_t> keys;
    for (int i = 0; i < c.pop; ++i) keys.push_back(common::rand());
    const std::vector<int> order = largest_key_first(keys);
    std::vector<std::string> expected;
    for (int i : order) expected.push_back(marked_genes(i, c.len));
    for (size_t k = 0; k + 1 < expected.size(); k += 2) {
      const int first = common::rand() % c.len;
      const int last = first + common::rand() % (c.len - first);
      plain_cross(expected[k], expected[k + 1], first, last);
    }
    const int16_t next = common::rand();

    common::srand(11);
    crosspop();
    for (int i = 0; i < c.pop; ++i) {
      ASSERT_EQ(curpop[i], original[order[i]]) << c.pop << " " << c.len << " " << i;
      EXPECT_EQ(curpop[i]->sort_key, keys[order[i]]);
      EXPECT_EQ(genes_of(curpop[i]), expected[i]) << c.pop << " " << c.len << " " << i;
    }
    EXPECT_EQ(common::rand(), next) << c.pop << " " << c.len << ": the draws taken";
  }
}

TEST(Crossover, SingleIndividualDrawsItsKeyOnly) {
  rebuild(1, 6, 5);
  const std::string before = genes_of(curpop[0]);
  common::srand(3);
  const int16_t key = common::rand();
  const int16_t next = common::rand();
  common::srand(3);
  crosspop();
  EXPECT_EQ(curpop[0]->sort_key, key);
  EXPECT_EQ(genes_of(curpop[0]), before);
  EXPECT_EQ(common::rand(), next);
}

// cross exchanges words of eight genes, then single genes: segments that
// begin and end on either side of word boundaries, in genomes around them.
TEST(Crossover, WordWiseExchangeMatchesByteWise) {
  const int lengths[] = {1, 2, 7, 8, 9, 16, 17, 24, 25, 100};
  const int firsts[] = {0, 1, 7, 8, 9, 15, 16, 17, 99};
  const int spans[] = {1, 2, 7, 8, 9, 15, 16, 17, 24, 25, 100};  // genes exchanged, at most
  constexpr int guard = 8;  // genes after the genome, which stay as they are
  for (const int length : lengths) {
    for (const int first : firsts) {
      for (const int span : spans) {
        if (first >= length) continue;
        const int last = std::min(first + span, length) - 1;
        std::string x_genes = marked_genes(1, static_cast<int16_t>(length + guard));
        std::string y_genes = marked_genes(2, static_cast<int16_t>(length + guard));
        std::string x_expected = x_genes;
        std::string y_expected = y_genes;
        plain_cross(x_expected, y_expected, first, last);
        Individual x{.genes = x_genes.data()};
        Individual y{.genes = y_genes.data()};
        cross(&x, &y, {.first = first, .last = last});
        EXPECT_EQ(x_genes, x_expected) << length << ": " << first << " to " << last;
        EXPECT_EQ(y_genes, y_expected) << length << ": " << first << " to " << last;
      }
    }
  }
}

}  // namespace
