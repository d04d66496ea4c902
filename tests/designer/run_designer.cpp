// designer run in-process on the headless backend from its start state.
#include "tests/designer/run_designer.h"

#include "designer/designer.h"

ProgramRun run_designer(const std::string& script, const std::function<void()>& adjust) {
  reset_designer();
  if (adjust) adjust();
  return run_program(designer_main, script);
}
