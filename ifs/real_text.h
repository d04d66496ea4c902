// Reals as the fewest digits that read back as the very same number.
#pragma once
#include <string>

// The shortest text that strtof (strtod) reads back as value: std::to_chars,
// or where the C++ library has none for reals (the browser build's), the
// first of %.1g to %.9g (%.17g) that does.
std::string shortest_text(float value);
std::string shortest_text(double value);
