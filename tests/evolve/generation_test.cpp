// Whole generations: the population evolves toward the target.
#include "evolve/generation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "population_fixture.h"

namespace {

TEST(Generation, PopulationReachesTheTarget) {
  rebuild(100, 20, 2);  // the default settings but LEN
  int32_t best = 0;
  int generations = 0;
  for (; best < 20 && generations < 1000; ++generations) {
    run_generation();
    int32_t total = 0;
    for (int i = 0; i < POP; ++i) {
      best = std::max(best, curpop[i]->fitness);
      total += curpop[i]->fitness;
    }
    ASSERT_EQ(FIT, total);
  }
  EXPECT_EQ(best, 20);
  EXPECT_EQ(generations, 42);  // this seed's run
  EXPECT_EQ(GEN, generations);
  const auto winner =
      std::find_if(curpop, curpop + POP, [](const Individual* x) { return x->fitness == 20; });
  ASSERT_NE(winner, curpop + POP);
  EXPECT_EQ(genes_of(*winner), "HELLOTHEREGRANITEMAN");
}

}  // namespace
