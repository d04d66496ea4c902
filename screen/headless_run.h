// One run of a program on the headless backend: what replay, the tests and
// the benchmarks all do to run designer or triangle without a window.
#pragma once
#include <cstdio>
#include <functional>
#include <vector>

#include "keys/key_script.h"

// How a run without a trace draws: unseen until the last key is read,
// which ends with the same screen, or every call at once.
enum class HeadlessDrawing { unseen_while_typing, every_call };

// Runs program on the headless backend, with a fresh screen, an empty key
// queue and keys, writing one line per screen call to trace (nullptr: no
// trace, and drawing as drawing says). Returns the program's status, or 0
// when it waited for a key after the last one. The program's own globals
// are left as they are; the trace is off again afterwards.
int run_headless_program(const std::function<int()>& program, std::vector<ScriptKey> keys,
                         std::FILE* trace,
                         HeadlessDrawing drawing = HeadlessDrawing::unseen_while_typing);
