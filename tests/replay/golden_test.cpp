// The golden traces that the designer and triangle tests compare their runs
// with are what replay writes for them, so that scripts/regenerate-goldens.sh
// brings them up to date: tests/*/golden/PROGRAM_KEYS.trace is PROGRAM's
// trace with the keys KEYS.
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/replay/replay_run.h"

namespace {

std::vector<std::filesystem::path> golden_traces() {
  std::vector<std::filesystem::path> traces;
  for (const auto& area : std::filesystem::directory_iterator(SOURCE_DIR "/tests")) {
    const std::filesystem::path folder = area.path() / "golden";
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      if (file.path().extension() == ".trace") traces.push_back(file.path());
    }
  }
  return traces;
}

TEST(ReplayGoldens, WritesEachGoldenTraceAsKept) {
  const std::vector<std::filesystem::path> traces = golden_traces();
  EXPECT_FALSE(traces.empty());
  for (const std::filesystem::path& trace : traces) {
    const std::string name = trace.stem().string();
    const size_t cut = name.find('_');
    ASSERT_NE(cut, std::string::npos) << trace;
    const Streams run =
        run_apart(name.substr(0, cut) + " --keys '" + name.substr(cut + 1) + "' --trace -");
    EXPECT_EQ(run.status, 0) << trace << ": " << run.err;
    EXPECT_EQ(golden_difference(trace.string(), run.out), "");
  }
}

}  // namespace
