// The stop flag and its signal handler, which does nothing else: a lock-free
// atomic is safe to store from a handler.
#include "render/stop_signal.h"

#include <signal.h>

#include <vector>

std::atomic<bool> stop_requested{false};

namespace {

std::atomic<int> caught_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void on_stop_signal(int number) {
  caught_signal.store(number);
  stop_requested.store(true);
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  // Every signal that would end the process at once, so that none leaves the
  // temporary file behind; the faults a bad instruction raises are not among
  // them, as going on after those is no way out.
  std::vector<int> numbers = {SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,
                              SIGTERM,   SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                              SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
  for (const int number : numbers) {
    struct sigaction before {};
    // A signal the caller ignores (a shell's background job) stays ignored.
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
  }
}

int stop_signal() { return caught_signal.load(); }
