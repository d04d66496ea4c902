// Warnings and fatal errors on standard error.
#include "evolve/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void stream_failed(const char* what, int error) {
  char text[160];
  if (error != 0)
    std::snprintf(text, sizeof text, "%s: %s", what, std::strerror(error));
  else
    std::snprintf(text, sizeof text, "%s", what);  // no reason left to give
  fatal(text);
}

}  // namespace

void warning(const char* text) {
  std::fprintf(stderr, "Warning: %s\n", text);
  std::fflush(stderr);
}

void fatal(const char* text) {
  std::fprintf(stderr, "Fatal error: %s\n", text);
  std::exit(1);  // flushes standard output on the way out
}

void check_output() {
  if (std::ferror(stdout)) stream_failed("cannot write output", errno);
}

void flush_output() {
  std::fflush(stdout);
  check_output();
}

void check_input() {
  if (std::ferror(stdin)) stream_failed("cannot read input", errno);
}
