// Shortest round-trip texts of reals.
#include "ifs/real_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <charconv>
#endif

namespace {

template <typename Real>
Real read_back(const char* text) {
  if constexpr (sizeof(Real) == sizeof(float)) {
    return std::strtof(text, nullptr);
  } else {
    return std::strtod(text, nullptr);
  }
}

// The fewest significant digits that read back as value, then written
// plain or with an exponent as to_chars chooses.
template <typename Real>
std::string by_c_library(Real value, int most_digits) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char scientific[48];
  int digits = 1;
  for (; digits < most_digits; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (read_back<Real>(scientific) == value) break;
  }
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
  const std::string text = scientific;  // [-]d[.ddd]e(+|-)XX
  const size_t e = text.find('e');
  const bool negative = text[0] == '-';
  std::string mantissa;
  for (size_t i = negative ? 1 : 0; i < e; ++i) {
    if (text[i] != '.') mantissa += text[i];
  }
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string plain = negative ? "-" : "";
  const auto count = static_cast<int>(mantissa.size());
  if (exponent + 1 >= count) {
    // A whole number is written plain with all its own digits.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
    plain = whole;
  } else if (exponent >= 0) {
    plain += mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." +
             mantissa.substr(static_cast<size_t>(exponent + 1));
  } else {
    plain += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  return plain.size() <= text.size() ? plain : text;
}

#ifndef __EMSCRIPTEN__
template <typename Real>
std::string by_to_chars(Real value) {
  char text[400];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}
#endif

}  // namespace

std::string c_library_shortest_text(float value) { return by_c_library(value, 9); }

std::string c_library_shortest_text(double value) { return by_c_library(value, 17); }

std::string shortest_text(float value) {
#ifdef __EMSCRIPTEN__
  return c_library_shortest_text(value);
#else
  return by_to_chars(value);
#endif
}

std::string shortest_text(double value) {
#ifdef __EMSCRIPTEN__
  return c_library_shortest_text(value);
#else
  return by_to_chars(value);
#endif
}
