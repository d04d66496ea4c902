// What a call in this process writes to standard output or standard error.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

// Runs call with descriptor fd (1 for standard output, 2 for standard
// error) going into a temporary file, and returns what was written to it.
// What stdio holds in its buffers is flushed before and after.
std::string output_of(int fd, const std::function<void()>& call);

inline std::string standard_output_of(const std::function<void()>& call) {
  return output_of(1, call);
}

// Everything in file from its start, as for a temporary file a child
// process wrote to; the file is closed.
std::string read_and_close(std::FILE* file);
