// Fork, exec and wait, with the streams on temporary files.
#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "tests/support/captured_output.h"

void exec_program(const char* path, const std::string& argv0,
                  const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(argv0.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(path, argv.data());
  _exit(127);
}

int exit_status_of(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

std::FILE* file_holding(const std::string& text) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
  std::rewind(file);
  return file;
}

int wait_with_time_limit(pid_t child, int time_limit_s, const std::function<void()>& meanwhile) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit_s);
  int wait_status = 0;
  while (waitpid(child, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &wait_status, 0);
      break;
    }
    meanwhile();
  }
  return exit_status_of(wait_status);
}

ChildRun run_child(const char* path, const std::string& argv0,
                   const std::vector<std::string>& arguments, const std::string& input,
                   const std::function<void()>& in_child) {
  std::FILE* in = file_holding(input);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const pid_t child = fork();
  if (child == 0) {
    dup2(fileno(in), 0);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    if (in_child) in_child();
    exec_program(path, argv0, arguments);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  std::fclose(in);
  ChildRun run;
  run.out = read_and_close(out);
  run.err = read_and_close(err);
  run.status = exit_status_of(wait_status);
  return run;
}
