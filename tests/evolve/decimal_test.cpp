// Numbers read from command text as sscanf's %d and atoi read them.
#include "evolve/decimal.h"

#include <gtest/gtest.h>

namespace {

TEST(Decimal, ReadsLikeTheStandardConversions) {
  const struct {
    const char* text;
    bool scanned;
    int32_t value;  // scan_decimal's value when scanned
    int16_t count;  // atoi16's value
  } cases[] = {
      {"12", true, 12, 12},
      {"12ABC", true, 12, 12},
      {"  \t\v\f\r-7 8", true, -7, -7},
      {"+5", true, 5, 5},
      {"0007", true, 7, 7},
      {"65548", true, 65548, 12},
      {"-65535", true, -65535, 1},
      {"40000", true, 40000, -25536},
      {"4294967297", true, 1, 1},  // gathered in 32 bits
      {"99999999999", true, 1215752191, -6145},
      {"-99999999999", true, -1215752191, 6145},
      {"", false, 0, 0},
      {"-", false, 0, 0},
      {"- 5", false, 0, 0},
      {"+-5", false, 0, 0},
      {"X12", false, 0, 0},
      {"=5", false, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(scan_decimal(c.text, &value), c.scanned) << '"' << c.text << '"';
    if (c.scanned) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(atoi16(c.text), c.count) << '"' << c.text << '"';
  }
}

}  // namespace
