// Runs designer in-process on the headless backend and splits its trace.
#include "tests/designer/run_designer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "designer/designer.h"
#include "designer/program.h"
#include "screen/headless.h"

DesignerRun run_designer(const std::string& script, const std::function<void()>& adjust) {
  reset_designer();
  if (adjust) adjust();
  DesignerRun run;
  testing::internal::CaptureStdout();
  const std::string text = run_headless(designer_main, script, &run.status);
  run.output = testing::internal::GetCapturedStdout();
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) run.trace.push_back(line);
  return run;
}

size_t find_line(const Trace& trace, const std::string& line, size_t from) {
  for (size_t i = from; i < trace.size(); ++i)
    if (trace[i] == line) return i;
  return trace.size();
}

size_t count_prefix(const Trace& trace, const std::string& prefix, size_t from, size_t to) {
  size_t n = 0;
  for (size_t i = from; i < trace.size() && i < to; ++i)
    if (trace[i].rfind(prefix, 0) == 0) ++n;
  return n;
}

Trace slice(const Trace& trace, size_t from, size_t to) {
  if (to > trace.size()) to = trace.size();
  if (from > to) from = to;
  return Trace(trace.begin() + static_cast<long>(from), trace.begin() + static_cast<long>(to));
}

uint64_t fingerprint(const Trace& lines) {
  uint64_t hash = 0xcbf29ce484222325u;
  const auto add = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 0x100000001b3u;
  };
  for (const std::string& line : lines) {
    for (const char c : line) add(static_cast<unsigned char>(c));
    add('\n');
  }
  return hash;
}
