// Fork, exec and wait, with the streams on temporary files.
#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/captured_output.h"

namespace {

// The home of every program a test starts: made when the test program
// starts, removed when it ends (by the process that made it, not by a
// child), and named by HOME, XDG_STATE_HOME and XDG_CONFIG_HOME from the
// start, so that no run leaves sessions, window state or history in the
// real home. A test that needs other values gives its child its own.
class PrivateHome {
 public:
  PrivateHome() {
    const char* base = std::getenv("TMPDIR");
    std::string folder =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/arboria-test-home.XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return;
    folder_ = folder;
    maker_ = getpid();
    std::error_code ignored;
    std::filesystem::create_directories(folder_ + "/state", ignored);
    std::filesystem::create_directories(folder_ + "/config", ignored);
    setenv("HOME", folder_.c_str(), 1);
    setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
  }
  ~PrivateHome() {
    std::error_code ignored;
    if (!folder_.empty() && getpid() == maker_) std::filesystem::remove_all(folder_, ignored);
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  pid_t maker_ = -1;
};

const PrivateHome private_home;

}  // namespace

const std::string& test_home() { return private_home.folder(); }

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
