// Real-to-pixel conversion shared by the graphical programs.
#pragma once
#include <cmath>
#include <cstdint>

// Truncates toward zero into 16 bits. Values beyond the 16-bit range
// saturate and NaN counts as 0, so no conversion is ever undefined.
inline int16_t trunc_to_int16(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 32767.0) return INT16_MAX;
  if (value <= -32768.0) return INT16_MIN;
  return static_cast<int16_t>(value);  // the cast itself truncates toward zero
}
