// Building and destroying populations: the draws of their genes and alleles.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/rand.h"
#include "plain_rules.h"
#include "population_fixture.h"
#include "tests/support/captured_output.h"

namespace {

TEST(Population, GenesDrawnByIndividualAlternating) {
  rebuild(3, 4, 7);
  common::srand(7);
  int32_t total = 0;
  for (int i = 0; i < 3; ++i) {
    for (Individual** array : {curpop, sparepop}) {
      std::string expected;
      for (int k = 0; k < 4; ++k) expected += static_cast<char>('A' + common::rand() % 26);
      EXPECT_EQ(genes_of(array[i]), expected) << i;
      EXPECT_EQ(array[i]->sort_key, 0);
    }
    EXPECT_EQ(curpop[i]->fitness, plain_score(curpop[i]->genes, 4));
    EXPECT_EQ(sparepop[i]->fitness, 0);
    total += curpop[i]->fitness;
  }
  EXPECT_EQ(FIT, total);
}

TEST(Population, AllelesComeFromTheEightBitCount) {
  const struct {
    int16_t lowa;
    int16_t hia;
    int first;  // lowest code drawn
    int count;  // codes drawn, from first on, wrapping at 256
  } cases[] = {
      {72, 72, 72, 1},                       // every gene the same letter
      {65, 90, 65, 26},    {97, 90, 97, 6},  // -6: a to f
      {32, 200, 32, 87},                     // 169 reads as -87: codes 32 to 118
      {250, 260, 250, 11},                   // 250 to 255, then 0 to 4
  };
  for (const auto& c : cases) {
    rebuild(100, 100, 3, c.lowa, c.hia);
    std::set<int> drawn;
    for (int i = 0; i < POP; ++i) {
      for (Individual** array : {curpop, sparepop})
        for (char gene : genes_of(array[i])) drawn.insert(static_cast<unsigned char>(gene));
      EXPECT_EQ(curpop[i]->fitness, plain_score(curpop[i]->genes, LEN));
    }
    std::set<int> expected;
    for (int k = 0; k < c.count; ++k) expected.insert((c.first + k) % 256);
    EXPECT_EQ(drawn, expected) << c.lowa << ".." << c.hia;
  }
}

TEST(Population, KillWarnsOnlyWhenThereIsAPopulation) {
  rebuild(10, 10, 5);
  NMU = 4;
  GEN = 6;
  const std::string warnings = output_of(2, [] {
    killpop();
    killpop();
  });
  EXPECT_EQ(warnings, "Warning: Destroying old population...\n");
  EXPECT_EQ(curpop, nullptr);
  EXPECT_EQ(sparepop, nullptr);
  EXPECT_EQ(NMU, 0);
  EXPECT_EQ(GEN, 6);  // only an assignment resets the generation count
  genpop();
}

}  // namespace
