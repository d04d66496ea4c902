// Reals as the fewest digits that read back as the very same number.
#pragma once
#include <string>

// The shortest text that strtof (strtod) reads back as value, as
// std::to_chars writes it: plain or with an exponent, whichever is shorter,
// plain on a tie. Where the C++ library has no to_chars of reals (the
// browser build's), through the C library.
std::string shortest_text(float value);
std::string shortest_text(double value);

// The same through the C library alone (snprintf and strtof or strtod),
// which the browser build uses; built everywhere so that it is tested
// against to_chars.
std::string c_library_shortest_text(float value);
std::string c_library_shortest_text(double value);
