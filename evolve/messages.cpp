// Warnings and fatal errors on standard error.
#include "evolve/messages.h"

#include <cstdio>
#include <cstdlib>

void warning(const char* text) {
  std::fprintf(stderr, "Warning: %s\n", text);
  std::fflush(stderr);
}

void fatal(const char* text) {
  std::fprintf(stderr, "Fatal error: %s\n", text);
  std::exit(1);  // flushes standard output on the way out
}
