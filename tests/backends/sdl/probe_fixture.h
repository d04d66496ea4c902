// A test with window_probe on a private X server: the probe started with
// its mode, environment and window options, and the codes it reads.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "x_fixture.h"

// The codes in the probe's output, one a line.
inline std::vector<int> codes_of(const std::string& output) {
  std::vector<int> codes;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
      codes.push_back(std::stoi(line));
    }
  }
  return codes;
}

// The title of a program the window backend does not know.
inline const std::string probe_title = "Arboria window_probe";

class ProbeTest : public XTest {
 protected:
  // Starts the probe and waits until its window is open.
  void start_probe(const char* mode, const std::vector<std::string>& env = {},
                   const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {PROBE_PATH, mode};
    argv.insert(argv.end(), options.begin(), options.end());
    probe = start(argv, env);
    ASSERT_GT(probe.pid(), 0);
    ASSERT_NE(probe.read_lines(1, std::chrono::seconds(10)).find("ready\n"), std::string::npos)
        << stderr_text();
    const std::optional<std::string> found = server.find_window(probe_title);
    ASSERT_TRUE(found) << "the probe's window did not show";
    window = *found;
  }
  // Types the keys and returns the codes get_key read, once count have come
  // (or the time is up).
  std::vector<int> codes_for(const std::vector<std::string>& keys, size_t count) {
    EXPECT_TRUE(server.type_keys(window, keys));
    return codes_until([count](const std::vector<int>& codes) { return codes.size() >= count; });
  }
  // The codes read until done says so, or for ten seconds at most.
  template <typename Done>
  std::vector<int> codes_until(Done done) {
    std::vector<int> codes = codes_of(probe.output());
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !done(codes) && std::chrono::steady_clock::now() < deadline;) {
      codes = codes_of(probe.read_all(std::chrono::milliseconds(50)));
    }
    return codes;
  }

  Child probe;
  std::string window;
};
