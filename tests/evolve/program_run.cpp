// Runs evolve with its three streams on temporary files or a pipe.
#include "program_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "tests/support/captured_output.h"

namespace {

void set_limit(int resource, size_t bytes) {
  if (bytes == 0) return;  // no limit
  const rlimit limit{bytes, bytes};
  setrlimit(resource, &limit);
}

// In the child: puts the file at path, opened with flags, on target.
void place(int target, const char* path, int flags) {
  if (path != nullptr) dup2(open(path, flags), target);
}

}  // namespace

ProgramRun run_evolve(const std::string& input, const ProgramSetup& setup) {
  return run_child(EVOLVE_PROGRAM, "evolve", setup.arguments, input, [&] {
    place(0, setup.input_path, O_RDONLY);
    place(1, setup.output_path, O_WRONLY);
    if (setup.output_closed) close(1);
    set_limit(RLIMIT_AS, setup.address_space_limit);
    if (setup.file_size_limit != 0) {
      set_limit(RLIMIT_FSIZE, setup.file_size_limit);
      std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails as on a full disk
    }
  });
}

ProgramRun run_evolve(const std::string& input, size_t address_space_limit) {
  return run_evolve(input, ProgramSetup{.address_space_limit = address_space_limit});
}

ProgramRun run_evolve_into_closed_pipe(const std::string& input, const std::string& first_output,
                                       bool sigpipe_ignored, int time_limit_s) {
  std::FILE* in = file_holding(input);
  std::FILE* err = std::tmpfile();
  int ends[2] = {-1, -1};  // reading end, writing end
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    dup2(fileno(in), 0);
    dup2(ends[1], 1);
    dup2(fileno(err), 2);
    std::signal(SIGPIPE, sigpipe_ignored ? SIG_IGN : SIG_DFL);  // kept across exec
    exec_program(EVOLVE_PROGRAM, "evolve", {});
  }
  close(ends[1]);
  ProgramRun run;
  char chunk[4096];
  ssize_t n = 0;
  while (run.out.find(first_output) == std::string::npos &&
         (n = read(ends[0], chunk, sizeof chunk)) > 0)
    run.out.append(chunk, static_cast<size_t>(n));
  close(ends[0]);  // the reader goes away

  run.status = wait_with_time_limit(child, time_limit_s, [] { usleep(10000); });
  std::fclose(in);
  run.err = read_and_close(err);
  return run;
}
