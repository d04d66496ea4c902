// The browser build's shortest texts of reals, through the C library,
// against std::to_chars of the native build: the same text for each.
#include "ifs/real_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Compares c_library_shortest_text with std::to_chars, which without a format or precision gives
// the shortest text that reads back as the same value. Both tests first go through picked values
// near the edges of the format, then through random bit patterns, which reach every exponent far
// more evenly than random numbers from a range would.
template <typename Real>
std::string to_chars_text(Real value) {
  char text[400];
  const auto written = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no closing NUL, so the end of the text has to come from written.ptr.
  return std::string(text, written.ptr);
}

TEST(RealText, CLibraryWritesWhatToCharsWritesOfFloats) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float cases[] = {1.0f,          -1.0f,           0.1f,         0.5f,        1e-4f,
                         1e-5f,         0.0001234f,      123456789.0f, 16777216.0f, 1e10f,
                         3.4028235e38f, 1.17549435e-38f, 1e-45f,       640.0f,      0.3333333f,
                         -2.5e-7f,      100.0f,          1234.5f,      inf,         -inf};
  for (const float value : cases) {
    EXPECT_EQ(c_library_shortest_text(value), to_chars_text(value)) << value;
  }
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 random(20261220);
  for (int i = 0; i < 50000; ++i) {
    const uint32_t bits = static_cast<uint32_t>(random());
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // NaN bit patterns are passed over, so the two texts are not compared for them.
    if (std::isnan(value)) continue;
    ASSERT_EQ(c_library_shortest_text(value), to_chars_text(value)) << bits;
  }
}

TEST(RealText, CLibraryWritesWhatToCharsWritesOfDoubles) {
  // 9007199254740993 is 2^53 + 1, which no double holds; the literal rounds to 9007199254740992
  // before either function sees it.
  const double cases[] = {1.0,
                          0.1,
                          1e-4,
                          1e-5,
                          123456789.0,
                          9007199254740993.0,
                          1e22,
                          1e23,
                          1e300,
                          5e-324,
                          1.7976931348623157e308,
                          0.30000000000000004,
                          -0.85,
                          0.04,
                          1.6};
  for (const double value : cases) {
    EXPECT_EQ(c_library_shortest_text(value), to_chars_text(value)) << value;
  }
  std::mt19937_64 random(20261220);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isnan(value)) continue;
    ASSERT_EQ(c_library_shortest_text(value), to_chars_text(value)) << bits;
  }
}

}  // namespace
