// Runs the real evolve program on scripted standard input.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

using ProgramRun = ChildRun;

// Where the streams go instead of temporary files, and the limits of the run.
struct ProgramSetup {
  const char* input_path = nullptr;         // standard input opened here instead of on the script
  const char* output_path = nullptr;        // standard output opened here (out then stays empty)
  size_t address_space_limit = 0;           // bytes of address space, 0 for no limit
  size_t file_size_limit = 0;               // bytes a file may be written up to, 0 for no limit
  std::vector<std::string> arguments = {};  // given to the program after its name
  bool output_closed = false;               // standard output closed, as >&- leaves it
};

ProgramRun run_evolve(const std::string& input, const ProgramSetup& setup);

// address_space_limit: bytes of address space the program may use, 0 for no limit.
ProgramRun run_evolve(const std::string& input, size_t address_space_limit = 0);

// Runs evolve with standard output into a pipe whose reader goes away once
// it has read the text first_output, with SIGPIPE ignored or at its default.
// A run still going time_limit_s seconds later is killed (status 128 + 9);
// out holds what was read.
ProgramRun run_evolve_into_closed_pipe(const std::string& input, const std::string& first_output,
                                       bool sigpipe_ignored, int time_limit_s);
