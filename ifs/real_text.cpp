// Shortest round-trip texts of reals.
#include "ifs/real_text.h"

#include <cstdio>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <charconv>
#endif

namespace {

#ifdef __EMSCRIPTEN__
// Finds the shortest decimal text that reads back as the same number. Under Emscripten it tries
// one more significant digit at a time, so 0.1f stops at "0.1" after one; elsewhere std::to_chars
// does the whole search.
template <typename Real>
std::string by_precision(Real value, int most_digits) {
  char text[40];
  for (int digits = 1; digits < most_digits; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    const Real back = sizeof(Real) == sizeof(float) ? static_cast<Real>(std::strtof(text, nullptr))
                                                    : static_cast<Real>(std::strtod(text, nullptr));
    if (back == value) return text;
  }
  // Nine digits for a float, or 17 for a double, always identify a finite value, so this text
  // needs no check.
  std::snprintf(text, sizeof text, "%.*g", most_digits, static_cast<double>(value));
  return text;
}
#else
template <typename Real>
std::string by_to_chars(Real value) {
  char text[40];
  const auto written = std::to_chars(text, text + sizeof text, value);
  // to_chars adds no terminating null; written.ptr marks the end.
  return std::string(text, written.ptr);
}
#endif

}  // namespace

std::string shortest_text(float value) {
#ifdef __EMSCRIPTEN__
  return by_precision(value, 9);
#else
  return by_to_chars(value);
#endif
}

std::string shortest_text(double value) {
#ifdef __EMSCRIPTEN__
  return by_precision(value, 17);
#else
  return by_to_chars(value);
#endif
}
