// Headless runs with the trace kept in memory and standard output caught.
#include "tests/support/program_run.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "keys/key_script.h"
#include "screen/headless_run.h"
#include "screen/trace.h"
#include "tests/support/captured_output.h"

namespace {

// Runs call with a trace kept in memory, and returns the trace.
std::string trace_of(const std::function<void(std::FILE*)>& call) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* trace = open_memstream(&buffer, &size);
  if (trace == nullptr) return "(no memory stream for the trace)";
  call(trace);
  // Closing comes before the buffer is read: the stream sets buffer and size only on a flush or
  // close, and may move the buffer as it grows. The memory then belongs to this function, which
  // frees it after copying.
  std::fclose(trace);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

}  // namespace

ProgramRun run_program(int (*program)(), const std::string& script) {
  ProgramRun run;
  std::vector<ScriptKey> keys;
  std::string error;
  if (!parse_key_script(script, keys, error)) {
    // status stays -1 and output stays empty here, since program is never called.
    run.text = "error: " + error + "\n";
  } else {
    run.output = standard_output_of([&] {
      run.text = trace_of([&](std::FILE* trace) {
        run.status = run_headless_program(program, std::move(keys), trace);
      });
    });
  }
  run.trace = lines_of(run.text);
  return run;
}

CallEffect run_traced(const std::function<void()>& call) {
  CallEffect effect;
  effect.output = standard_output_of([&] {
    effect.trace = trace_of([&](std::FILE* trace) {
      set_trace(trace);
      call();
      // The trace is detached while its stream is still open, because trace_of closes it as soon
      // as this lambda returns; later screen calls must not write to it.
      set_trace(nullptr);
    });
  });
  return effect;
}
