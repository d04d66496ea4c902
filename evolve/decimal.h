// Decimal numbers read from command text the way sscanf and atoi read them.
#pragma once
#include <cstdint>

// White space, an optional sign and at least one digit, gathered in 32 bits
// (wrapping modulo 2^32); whatever follows is ignored. False without a digit.
bool scan_decimal(const char* text, int32_t* value);

// atoi's value taken as a 16-bit number: 0 when the text holds no number.
int16_t atoi16(const char* text);
