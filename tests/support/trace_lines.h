// A trace taken apart into its lines, and the searches the tests make in it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One screen call per line, without line ends.
using Trace = std::vector<std::string>;

Trace lines_of(const std::string& text);

// Index of the first line equal to line at or after from; trace.size() if none.
size_t find_line(const Trace& trace, const std::string& line, size_t from = 0);
// Lines [from, to) that start with prefix.
size_t count_prefix(const Trace& trace, const std::string& prefix, size_t from = 0,
                    size_t to = SIZE_MAX);
// Lines [from, to), cut to the trace.
Trace slice(const Trace& trace, size_t from, size_t to);

// "" when the texts are the same; else where they first part, as
// "line N: expected '...', got '...'", so that a failure shows what changed.
std::string first_difference(const std::string& expected, const std::string& actual);
