// Selection: copies by a random threshold on a cyclic walk, then the arrays change places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rand.h"
#include "evolve/generation.h"
#include "population_fixture.h"

namespace {

// FIT 385 over POP 100 puts the average at 492; these are the acceptance
// thresholds v of the fitness values used.
int32_t layout_fitness(int i) { return i < 40 ? 8 : i < 56 ? 4 : i == 56 ? 1 : 0; }
int layout_threshold(int32_t fitness) {
  switch (fitness) {
    case 8:
      return 266;  // always passes
    case 4:
      return 133;
    case 1:
      return 33;
    default:
      return 0;  // passes only on a draw mod 256 of 0
  }
}

constexpr uint16_t selection_seed = 149;  // its walk meets every threshold's edge

// Genes that tell individual i apart from every other, at every position.
std::string marked_genes(int i, int16_t length) {
  std::string genes;
  for (int k = 0; k < length; ++k) genes += static_cast<char>(i + 100 * (k % 2));
  return genes;
}

TEST(Selection, CopiesOnACyclicWalkByThreshold) {
  const int16_t lengths[] = {1, 10, 16, 100};  // copies of short and long genomes alike
  for (const int16_t length : lengths) {
    rebuild(100, length, 1);
    for (int i = 0; i < 100; ++i) {
      marked_genes(i, length).copy(curpop[i]->genes, static_cast<size_t>(length));
      curpop[i]->fitness = layout_fitness(i);
      sparepop[i]->sort_key = static_cast<int16_t>(1000 + i);
    }
    FIT = 385;
    Individual** const old_spare = sparepop;

    common::srand(selection_seed);
    std::vector<int> copied;
    bool edges[4] = {};  // fitness 4 at r 133 and 134, fitness 0 at r 0 and 1
    for (int i = 0; copied.size() < 100; i = (i + 1) % 100) {
      const int r = common::rand() % 256;
      const int32_t fitness = layout_fitness(i);
      if (fitness == 4 && (r == 133 || r == 134)) edges[r - 133] = true;
      if (fitness == 0 && r <= 1) edges[2 + r] = true;
      if (r <= layout_threshold(fitness)) copied.push_back(i);
    }
    ASSERT_TRUE(edges[0] && edges[1] && edges[2] && edges[3]) << "seed no longer meets the edges";

    common::srand(selection_seed);
    selectpop();
    ASSERT_EQ(curpop, old_spare);
    for (int j = 0; j < 100; ++j) {
      EXPECT_EQ(genes_of(curpop[j]), marked_genes(copied[j], length)) << length << " " << j;
      EXPECT_EQ(curpop[j]->fitness, layout_fitness(copied[j])) << j;
      EXPECT_EQ(curpop[j]->sort_key, 1000 + j) << "the key is not copied";
    }
  }
}

TEST(Selection, NoFitnessCopiesNothingAndStillExchangesArrays) {
  rebuild(10, 5, 2, 48, 57);  // digits never match the target
  ASSERT_EQ(FIT, 0);
  Individual** const old_cur = curpop;
  Individual** const old_spare = sparepop;
  std::vector<std::string> spare_genes;
  for (int i = 0; i < 10; ++i) spare_genes.push_back(genes_of(sparepop[i]));

  common::srand(9);
  const int16_t first_draw = common::rand();
  common::srand(9);
  selectpop();
  EXPECT_EQ(curpop, old_spare);
  EXPECT_EQ(sparepop, old_cur);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(genes_of(curpop[i]), spare_genes[i]);
  EXPECT_EQ(common::rand(), first_draw) << "selection drew a number";

  // Crossover and mutation still run: with MU 1 the generation draws 10 keys,
  // 2 for each of 5 pairs and 3 for each mutating individual.
  MU = 1;
  common::srand(9);
  run_generation();
  EXPECT_EQ(NMU, 10);
  EXPECT_EQ(GEN, 1);
  const int16_t after = common::rand();
  common::srand(9);
  for (int k = 0; k < 10 + 10 + 30; ++k) common::rand();
  EXPECT_EQ(after, common::rand());
}

}  // namespace
