// Forks and runs evolve with its three streams on temporary files or pipes.
#include "program_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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

std::FILE* script_file(const std::string& input) {
  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::fflush(in);
  std::rewind(in);
  return in;
}

void set_limit(int resource, size_t bytes) {
  if (bytes == 0) return;  // no limit
  const rlimit limit{bytes, bytes};
  setrlimit(resource, &limit);
}

// In the child: puts fd on target, or the file at path opened with flags.
void place(int target, int fd, const char* path, int flags) {
  if (path != nullptr) fd = open(path, flags);
  dup2(fd, target);
}

[[noreturn]] void exec_evolve(const std::vector<std::string>& arguments = {}) {
  std::vector<char*> argv{const_cast<char*>("evolve")};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(EVOLVE_PROGRAM, argv.data());
  _exit(127);
}

int status_of(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace

ProgramRun run_evolve(const std::string& input, const ProgramSetup& setup) {
  std::FILE* in = script_file(input);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const pid_t child = fork();
  if (child == 0) {
    place(0, fileno(in), setup.input_path, O_RDONLY);
    place(1, fileno(out), setup.output_path, O_WRONLY);
    dup2(fileno(err), 2);
    set_limit(RLIMIT_AS, setup.address_space_limit);
    if (setup.file_size_limit != 0) {
      set_limit(RLIMIT_FSIZE, setup.file_size_limit);
      std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails as on a full disk
    }
    exec_evolve(setup.arguments);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  std::fclose(in);
  ProgramRun run;
  run.out = read_all(out);
  run.err = read_all(err);
  run.status = status_of(wait_status);
  return run;
}

ProgramRun run_evolve(const std::string& input, size_t address_space_limit) {
  return run_evolve(input, ProgramSetup{.address_space_limit = address_space_limit});
}

ProgramRun run_evolve_into_closed_pipe(const std::string& input, const std::string& first_output,
                                       bool sigpipe_ignored, int time_limit_s) {
  std::FILE* in = script_file(input);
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
    exec_evolve();
  }
  close(ends[1]);
  ProgramRun run;
  char chunk[4096];
  ssize_t n = 0;
  while (run.out.find(first_output) == std::string::npos &&
         (n = read(ends[0], chunk, sizeof chunk)) > 0)
    run.out.append(chunk, static_cast<size_t>(n));
  close(ends[0]);  // the reader goes away

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit_s);
  int wait_status = 0;
  while (waitpid(child, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &wait_status, 0);
      break;
    }
    usleep(10000);
  }
  std::fclose(in);
  run.err = read_all(err);
  run.status = status_of(wait_status);
  return run;
}
