// Runs the real evolve program on scripted standard input.
#pragma once
#include <cstddef>
#include <string>

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
};

// address_space_limit: bytes of address space the program may use, 0 for no limit.
ProgramRun run_evolve(const std::string& input, size_t address_space_limit = 0);
