// One run of a program on the headless backend: what replay, the tests and
// the benchmarks all do to run designer or triangle without a window.
#pragma once
#include <cstdio>
#include <functional>
#include <vector>

#include "keys/key_script.h"

// Runs program on the headless backend, with a fresh screen, an empty key
// queue and keys, writing one line per screen call to trace (nullptr: no
// trace). Returns the program's status, or 0 when it waited for a key after
// the last one. The program's own globals are left as they are; the trace
// is off again afterwards.
int run_headless_program(const std::function<int()>& program, std::vector<ScriptKey> keys,
                         std::FILE* trace);
