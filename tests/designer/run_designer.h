// Runs designer in-process on the headless backend and splits its trace.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Trace = std::vector<std::string>;

struct DesignerRun {
  Trace trace;
  int status = -1;
  std::string output;  // what designer wrote to standard output
};

// Starts from the program-start state; adjust may change the design first.
DesignerRun run_designer(const std::string& script, const std::function<void()>& adjust = {});

// Index of the first line equal to line at or after from; trace.size() if none.
size_t find_line(const Trace& trace, const std::string& line, size_t from = 0);
// Lines [from, to) that start with prefix.
size_t count_prefix(const Trace& trace, const std::string& prefix, size_t from = 0,
                    size_t to = SIZE_MAX);
// Lines [from, to).
Trace slice(const Trace& trace, size_t from, size_t to);
// FNV-1a of the lines, each ended by a line feed: a fingerprint of a long
// trace section.
uint64_t fingerprint(const Trace& lines);
