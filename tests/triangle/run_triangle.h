// triangle run in-process on the headless backend from its start state.
#pragma once
#include <string>

#include "tests/support/program_run.h"

// Runs triangle with the keys of script, the random generator first put
// back where the program starts it, so that every run paints alike.
ProgramRun run_triangle(const std::string& script);
