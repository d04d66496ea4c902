// The shuffle's sort: references by key, largest first, equal keys in their old order.
#include <gtest/gtest.h>

#include <vector>

#include "common/rand.h"
#include "evolve/generation.h"
#include "plain_rules.h"
#include "population_fixture.h"

namespace {

// Sorts count individuals with random keys below key_range by sort_by_key and
// checks the order against the plain stable sort.
void expect_key_sort_is_stable(int count, int key_range, uint16_t seed) {
  std::vector<Individual> people(static_cast<size_t>(count));
  std::vector<Individual*> refs;
  std::vector<int16_t> keys;
  common::srand(seed);
  for (Individual& x : people) {
    x.sort_key = static_cast<int16_t>(common::rand() % key_range);
    keys.push_back(x.sort_key);
    refs.push_back(&x);
  }
  std::vector<Individual*> expected;
  for (int i : largest_key_first(keys)) expected.push_back(refs[i]);
  std::vector<Individual*> scratch(refs.size());
  sort_by_key(refs.data(), scratch.data(), count);
  EXPECT_EQ(refs, expected) << count << " keys below " << key_range;
}

TEST(KeySort, SortsLargestKeyFirstKeepingEqualKeysInOrder) {
  for (int count : {0, 1, 2, 3, 100, few_keys - 1, few_keys, few_keys + 1, 257, 10000}) {
    for (int key_range : {2, 3, 50, 32768}) {
      expect_key_sort_is_stable(count, key_range, static_cast<uint16_t>(count * 7 + key_range));
    }
  }
}

// The shuffle of few individuals draws the keys itself, one per individual in
// order, and sorts as it goes; with many seeds its runs meet equal keys.
TEST(KeySort, FewAreShuffledByTheirDrawsInOrder) {
  int equal_neighbours = 0;  // sorted neighbours with equal keys, over all runs
  for (int count : {1, 2, 3, 100, few_keys - 1, few_keys}) {
    std::vector<Individual> people(static_cast<size_t>(count));
    std::vector<Individual*> refs;
    for (Individual& x : people) refs.push_back(&x);
    for (uint16_t seed = 1; seed <= 200; ++seed) {
      common::srand(seed);
      std::vector<int16_t> keys;
      for (int i = 0; i < count; ++i) keys.push_back(common::rand());
      const int16_t next = common::rand();
      std::vector<Individual*> expected;
      for (int i : largest_key_first(keys)) expected.push_back(refs[i]);

      common::srand(seed);
      std::vector<Individual*> shuffled(refs.size());
      draw_keys_and_sort_few(refs.data(), shuffled.data(), count);
      for (int i = 0; i < count; ++i) ASSERT_EQ(people[i].sort_key, keys[i]) << count << " keys";
      ASSERT_EQ(shuffled, expected) << count << " keys from seed " << seed;
      ASSERT_EQ(common::rand(), next) << count << " keys from seed " << seed;
      for (int i = 1; i < count; ++i)
        equal_neighbours += shuffled[i]->sort_key == shuffled[i - 1]->sort_key;
    }
  }
  EXPECT_GE(equal_neighbours, 100) << "the seeds no longer meet equal keys";
}

}  // namespace
