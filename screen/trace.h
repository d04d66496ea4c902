// The trace of screen calls: one line per call, in call order.
#pragma once
#include <cstdio>

// The trace file in use, or nullptr.
extern std::FILE* trace_file;

// Writes one line per screen call to trace from now on (nullptr: no trace).
void set_trace(std::FILE* trace);

// Writes one formatted line to the trace, when there is one.
#define trace_line(...)                      \
  do {                                       \
    if (trace_file != nullptr) {             \
      std::fprintf(trace_file, __VA_ARGS__); \
      std::fputc('\n', trace_file);          \
    }                                        \
  } while (0)

// Writes text quoted: \n, \\, \" and \xHH for other bytes outside 32..126.
void trace_quoted(std::FILE* file, const char* text);
