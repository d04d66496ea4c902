// Forks and runs evolve with its three streams on temporary files.
#include "program_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

std::string read_all(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  std::fclose(file);
  return text;
}

}  // namespace

ProgramRun run_evolve(const std::string& input, size_t address_space_limit) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::fflush(in);
  std::rewind(in);
  const pid_t child = fork();
  if (child == 0) {
    dup2(fileno(in), 0);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    if (address_space_limit != 0) {
      const rlimit limit{address_space_limit, address_space_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    execl(EVOLVE_PROGRAM, "evolve", static_cast<char*>(nullptr));
    _exit(127);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  std::fclose(in);
  ProgramRun run;
  run.out = read_all(out);
  run.err = read_all(err);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return run;
}
