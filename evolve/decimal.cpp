// The one decimal reader behind both assignment and command counts.
#include "evolve/decimal.h"

#include "evolve/chars.h"

bool scan_decimal(const char* text, int32_t* value) {
  const char* p = text;
  while (is_blank(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!is_digit(*p)) return false;
  uint32_t magnitude = 0;  // unsigned, so that long numbers wrap instead of overflowing
  for (; is_digit(*p); ++p) magnitude = magnitude * 10u + static_cast<uint32_t>(*p - '0');
  if (negative) magnitude = 0u - magnitude;
  *value = static_cast<int32_t>(magnitude);
  return true;
}

int16_t atoi16(const char* text) {
  int32_t value = 0;
  if (!scan_decimal(text, &value)) return 0;
  return static_cast<int16_t>(value);
}
