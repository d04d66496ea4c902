// Scoring: matches with the target, counted a word at a time in the gene store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/rand.h"
#include "plain_rules.h"
#include "population_fixture.h"

namespace {

// The genes after each individual of curpop in the store are its partner's of
// sparepop. Filled with the target's letters that follow on, and then with
// letters that never match, they show any position scored beyond LEN, however
// the count is formed.
void fill_after_curpop(bool matching) {
  for (int i = 0; i < POP; ++i)
    for (int k = 0; k < LEN; ++k)
      sparepop[i]->genes[k] = matching ? target[(LEN + k) % target_length] : '#';
}

TEST(Scoring, CountsMatchesInTheFirstTwentyPositionsAtMost) {
  const struct {
    const char* genes;
    int32_t fitness;
  } cases[] = {
      {"H", 1},
      {"HEL", 3},
      {"XELLOTHE", 7},
      {"HELLOTHERE", 10},
      {"HXLXOXHXRX", 5},
      {"HELLOTHEREGRANITEMA", 19},
      {"HELLOTHEREGRANITEMAX", 19},
      {"HELLOTHEREGRANITEMAN", 20},
      {"HELLOTHEREGRANITEMANHELLO", 20},
      {"XXXXXXXXXXXXXXXXXXXXHELLOTHERE", 0},
  };
  for (const auto& c : cases) {
    const auto length = static_cast<int16_t>(std::strlen(c.genes));
    rebuild(1, length, 1);
    std::memcpy(curpop[0]->genes, c.genes, static_cast<size_t>(length));
    for (const bool matching : {true, false}) {
      fill_after_curpop(matching);
      evalpop();
      EXPECT_EQ(curpop[0]->fitness, c.fitness)
          << c.genes << (matching ? ", target letters after" : ", # after");
      EXPECT_EQ(FIT, c.fitness) << c.genes;
    }
  }
}

// Genomes of every length around the store's words, half their genes the
// target's letter, with and without fetching ahead.
TEST(Scoring, StoreScoringMatchesThePlainCountAtEveryLength) {
  for (int16_t length = 1; length <= 41; ++length) {
    for (const int16_t pop : {int16_t{50}, int16_t{2000}}) {  // 2000: genes beyond the cache
      rebuild(pop, length, 3);
      common::srand(static_cast<uint16_t>(length));
      for (int i = 0; i < POP; ++i)
        for (int k = 0; k < LEN; ++k)
          curpop[i]->genes[k] = common::rand() % 2 == 0 ? target[k % target_length] : 'x';
      for (const bool matching : {true, false}) {
        fill_after_curpop(matching);
        evalpop();
        int32_t total = 0;
        for (int i = 0; i < POP; ++i) {
          ASSERT_EQ(curpop[i]->fitness, plain_score(curpop[i]->genes, LEN)) << LEN << " " << i;
          total += curpop[i]->fitness;
        }
        EXPECT_EQ(FIT, total) << "LEN " << LEN;
      }
    }
  }
}

}  // namespace
