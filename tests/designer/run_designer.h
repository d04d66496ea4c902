// designer run in-process on the headless backend from its start state.
#pragma once
#include <functional>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/reset_designer.h"

// Runs designer from the program-start state with the keys of script;
// adjust may change the design first.
ProgramRun run_designer(const std::string& script, const std::function<void()>& adjust = {});
