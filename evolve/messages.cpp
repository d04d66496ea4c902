// Warnings and fatal errors on standard error.
#include "evolve/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void warning(const char* text) {
  std::fprintf(stderr, "Warning: %s\n", text);
  std::fflush(stderr);
}

void fatal(const char* text) {
  std::fprintf(stderr, "Fatal error: %s\n", text);
  std::exit(1);  // flushes standard output on the way out
}

void fatal_because(const char* what, int error) {
  char text[160];
  if (error != 0)
    std::snprintf(text, sizeof text, "%s: %s", what, std::strerror(error));
  else
    std::snprintf(text, sizeof text, "%s", what);  // no reason left to give
  fatal(text);
}

void check_output() {
  if (std::ferror(stdout)) fatal_because("cannot write output", errno);
}

void flush_output() {
  std::fflush(stdout);
  check_output();
}

void check_input() {
  if (std::ferror(stdin)) fatal_because("cannot read input", errno);
}
