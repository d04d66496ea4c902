// Forks evolve on pipes or a pseudo-terminal and talks to it.
#include "live_run.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "tests/support/child_process.h"

namespace {

[[noreturn]] void exec_evolve(const LiveSetup& setup) {
  std::signal(SIGPIPE, SIG_DFL);  // the tests ignore it; the program keeps its own
  for (const auto& [name, value] : setup.environment) setenv(name.c_str(), value.c_str(), 1);
  exec_program(EVOLVE_PROGRAM, "evolve", setup.arguments);
}

}  // namespace

LiveEvolve::LiveEvolve(const LiveSetup& setup) {
  std::signal(SIGPIPE, SIG_IGN);  // typing to a program that has ended fails, and the test goes on
  if (setup.terminal) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int master = -1;
    child_ = forkpty(&master, nullptr, nullptr, &size);
    if (child_ == 0) exec_evolve(setup);
    to_program_ = from_program_ = master;
    return;
  }
  int input[2] = {-1, -1};  // reading end, writing end
  int output[2] = {-1, -1};
  if (pipe(input) != 0 || pipe(output) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    dup2(input[0], 0);
    dup2(output[1], 1);
    dup2(output[1], 2);
    close(input[1]);
    close(output[0]);
    exec_evolve(setup);
  }
  close(input[0]);
  close(output[1]);
  to_program_ = input[1];
  from_program_ = output[0];
}

LiveEvolve::~LiveEvolve() {
  if (child_ > 0) {
    kill_now();
    wait_for_exit();
  }
  if (to_program_ != from_program_) close(to_program_);
  close(from_program_);
}

void LiveEvolve::type(const std::string& keys) {
  size_t done = 0;
  while (done < keys.size()) {
    const ssize_t n = write(to_program_, keys.data() + done, keys.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool LiveEvolve::read_some(int time_limit_ms) {
  pollfd ready{from_program_, POLLIN, 0};
  if (poll(&ready, 1, time_limit_ms) <= 0) return false;
  char chunk[4096];
  const ssize_t n = read(from_program_, chunk, sizeof chunk);
  if (n <= 0) return false;  // the program has ended (EIO on a terminal)
  for (ssize_t i = 0; i < n; ++i)
    if (chunk[i] != '\r') output_ += chunk[i];
  return true;
}

bool LiveEvolve::wait_for(const std::string& text, int time_limit_s) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit_s);
  for (;;) {
    const size_t found = output_.find(text, searched_);
    if (found != std::string::npos) {
      searched_ = found + text.size();
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
  }
}

// The master side of a pseudo-terminal reports the terminal's settings.
bool LiveEvolve::wait_for_key_reading(int time_limit_s) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit_s);
  for (;;) {
    termios settings{};
    if (tcgetattr(to_program_, &settings) != 0) return false;
    if ((settings.c_lflag & ICANON) == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    read_some(5);  // the program may be writing: keep its output flowing
  }
}

void LiveEvolve::kill_now() {
  if (child_ > 0) kill(child_, SIGKILL);
}

int LiveEvolve::wait_for_exit(int time_limit_s) {
  // A terminal's output must be drained for the program to end.
  const int status = wait_with_time_limit(child_, time_limit_s, [this] { read_some(10); });
  while (read_some(0)) {
  }
  child_ = -1;
  return status;
}
