// Mutation: a draw per individual, and two more for each one that mutates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/rand.h"
#include "evolve/generation.h"
#include "population_fixture.h"

namespace {

TEST(Mutation, DrawDivisibleByMuMutatesOneGene) {
  const int16_t divisors[] = {1000, -1000, 7, 1, -1};  // a negative MU acts as its absolute value
  for (const int16_t mu : divisors) {
    rebuild(1000, 12, 6);
    MU = mu;
    std::vector<std::string> expected;
    for (int i = 0; i < POP; ++i) expected.push_back(genes_of(curpop[i]));
    common::srand(8);
    int mutations = 0;
    for (int i = 0; i < POP; ++i) {
      if (common::rand() % std::abs(mu) != 0) continue;
      ++mutations;
      const int p = common::rand() % 12;
      expected[i][p] = static_cast<char>('A' + common::rand() % 26);
    }
    common::srand(8);
    mutatepop();
    EXPECT_EQ(NMU, mutations) << mu;
    for (int i = 0; i < POP; ++i) EXPECT_EQ(genes_of(curpop[i]), expected[i]) << mu << " " << i;
  }
}

}  // namespace
