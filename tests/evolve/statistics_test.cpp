// The statistics row's text: the mean to three decimals, halves up.
#include "evolve/statistics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StatisticsRow, FieldsInOrderWithTheMeanToThreeDecimals) {
  const struct {
    StatisticsRow row;
    const char* text;
  } cases[] = {
      {{1, 7, 0, 385, 100, 0}, "1,7,3.850,0,385,0\n"},
      {{3, 2, 2, 200, 100, 5}, "3,2,2.000,2,200,5\n"},
      {{2, 10, 1, 38, 7, 1}, "2,10,5.429,1,38,1\n"},  // 5.42857...
      {{4, 1, 0, 1, 2000, 0}, "4,1,0.001,0,1,0\n"},   // 0.0005: half up
      {{5, 1, 0, 1, 2001, 0}, "5,1,0.000,0,1,0\n"},   // just below the half
      {{6, 2, 0, 5, 8, 2}, "6,2,0.625,0,5,2\n"},      // exact
      {{-32768, 20, 20, 655340, 32767, -1}, "-32768,20,20.000,20,655340,-1\n"},  // wrapped counters
      {{0, 0, 0, 0, 1, 0}, "0,0,0.000,0,0,0\n"},
  };
  for (const auto& c : cases) {
    char text[statistics_row_size];
    const int length = format_statistics_row(c.row, text);
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), c.text);
  }
}

}  // namespace
