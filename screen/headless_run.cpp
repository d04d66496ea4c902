// One run of a program on the headless backend, ended by its return or by
// the script running out.
#include "screen/headless_run.h"

#include <utility>

#include "screen/headless.h"
#include "screen/trace.h"

int run_headless_program(const std::function<int()>& program, std::vector<ScriptKey> keys,
                         std::FILE* trace, HeadlessDrawing drawing) {
  // A trace holds every call as it is made, so a traced run draws each at once.
  start_headless(std::move(keys),
                 trace == nullptr && drawing == HeadlessDrawing::unseen_while_typing);
  set_trace(trace);
  int status = 0;
  try {
    status = program();
  } catch (const ScriptFinished&) {
    status = 0;  // the program waited for a key the script does not have
  }
  finish_headless();
  set_trace(nullptr);
  return status;
}
