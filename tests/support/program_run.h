// Programs, and single calls, run on the headless backend with their screen
// calls traced and their standard output caught.
#pragma once
#include <functional>
#include <string>

#include "tests/support/trace_lines.h"

struct ProgramRun {
  std::string text;    // the trace as written: one line per screen call
  Trace trace;         // the same, line by line
  int status = -1;     // the program's result, or 0 when the keys ran out
  std::string output;  // what the program wrote to standard output
};

// Runs program on a fresh headless screen with the keys of script (the
// key-script syntax of replay's --keys) until it ends or waits for a key
// the script does not have. The program's own globals are left as they
// are. A bad script runs nothing: its message is the trace.
ProgramRun run_program(int (*program)(), const std::string& script);

// What call wrote to standard output and the screen calls it made, on the
// screen and keys as they stand.
struct CallEffect {
  std::string output;
  std::string trace;
};

CallEffect run_traced(const std::function<void()>& call);
