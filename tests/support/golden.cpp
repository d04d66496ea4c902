// Traces compared with the golden files kept in the tree.
#include "tests/support/golden.h"

#include <fstream>
#include <sstream>

#include "tests/support/trace_lines.h"

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string golden_difference(const std::string& path, const std::string& trace) {
  // Opening is tried first because read_file returns "" for an unreadable file as well as an empty
  // one; without this check a missing golden file would match an empty trace.
  if (!std::ifstream(path)) return "cannot read the golden file " + path;
  const std::string difference = first_difference(read_file(path), trace);
  return difference.empty() ? "" : path + ", " + difference;
}
