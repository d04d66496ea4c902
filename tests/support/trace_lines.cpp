// Lines of a trace, searched and compared.
#include "tests/support/trace_lines.h"

#include <sstream>

Trace lines_of(const std::string& text) {
  Trace lines;
  std::istringstream in(text);
  // getline drops the line end, and a final one adds no empty line: "a\nb\n" and "a\nb" both give
  // two lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t find_line(const Trace& trace, const std::string& line, size_t from) {
  for (size_t i = from; i < trace.size(); ++i)
    if (trace[i] == line) return i;
  return trace.size();
}

size_t count_prefix(const Trace& trace, const std::string& prefix, size_t from, size_t to) {
  size_t n = 0;
  // rfind from position 0 can match only at the start of the line, so a prefix found further in
  // does not count.
  for (size_t i = from; i < trace.size() && i < to; ++i)
    if (trace[i].rfind(prefix, 0) == 0) ++n;
  return n;
}

Trace slice(const Trace& trace, size_t from, size_t to) {
  // Cutting to before from ensures from <= to <= size: on 5 lines, (7, 9) becomes (5, 5), an empty
  // slice.
  if (to > trace.size()) to = trace.size();
  if (from > to) from = to;
  return Trace(trace.begin() + static_cast<std::ptrdiff_t>(from),
               trace.begin() + static_cast<std::ptrdiff_t>(to));
}

namespace {

std::string quoted(const Trace& lines, size_t i) {
  return i < lines.size() ? "'" + lines[i] + "'" : "the end";
}

}  // namespace

std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const Trace want = lines_of(expected);
  const Trace got = lines_of(actual);
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  // The texts differ but their lines do not, as when only one ends in a newline.
  if (i == want.size() && i == got.size()) return "the same lines, with other line ends";
  return "line " + std::to_string(i + 1) + ": expected " + quoted(want, i) + ", got " +
         quoted(got, i);
}
