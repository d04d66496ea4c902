// DUMP's ranking and printind's line format.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "evolve/commands.h"
#include "population_fixture.h"
#include "tests/support/captured_output.h"

namespace {

// Checks the text that printind writes for one individual and the ranking that exedump applies
// before listing. line_of builds the expected line on its own, so the longer listings are compared
// with a second, simpler construction.
std::string line_of(const Individual* x) {
  std::string line = std::to_string(x->fitness) + "\t\t";
  for (char gene : genes_of(x)) line += std::string(" ") + gene;
  return line + "\n";
}

TEST(Dump, PrintsFitnessTwoTabsAndEachGeneAfterASpace) {
  rebuild(1, 3, 1);
  Individual x;
  char genes[] = {'A', '\0', '\xC8'};
  x.fitness = 7;
  x.genes = genes;
  // The explicit length of 10 is needed because the zero gene would otherwise end the string.
  EXPECT_EQ(output_of(1, [&] { printind(&x); }), std::string("7\t\t A \0 \xC8\n", 10));

  rebuild(1, 1000, 1);  // longer than one piece of the line
  EXPECT_EQ(output_of(1, [] { printind(curpop[0]); }), line_of(curpop[0]));
}

TEST(Dump, RanksFittestFirstKeepingTiesInOrder) {
  const struct {
    const char* text;
    int lines;
  } cases[] = {{"", 20},   {"3", 3},   {"0", 20}, {"X", 20},   {"20", 20},
               {"21", 20}, {"-1", 20}, {"1", 1},  {"65539", 3}};
  // Counts of zero, below zero, above 20 or unreadable list all 20; 65539 wraps in 16 bits to 3.
  for (const auto& c : cases) {
    rebuild(20, 10, 2);
    for (int i = 0; i < 20; ++i) curpop[i]->fitness = i % 3;
    std::vector<Individual*> expected(curpop, curpop + 20);
    std::stable_sort(
        expected.begin(), expected.end(),
        [](const Individual* a, const Individual* b) { return a->fitness > b->fitness; });
    std::string listing;
    for (int i = 0; i < c.lines; ++i) listing += line_of(expected[i]);

    EXPECT_EQ(output_of(1, [&] { exedump(c.text); }), listing) << '"' << c.text << '"';
    // expected is sorted by now, so the whole population must be left ranked, even when fewer
    // lines were printed.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), curpop)) << "the order stays";
  }
}

}  // namespace
