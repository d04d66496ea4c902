// Streams that fail under the real program: output that cannot be written and
// input that cannot be read end it with one fatal-error line and status 1.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "program_run.h"
#include "session_text.h"

namespace {

const std::string disk_full = "Fatal error: cannot write output: No space left on device\n";
const std::string file_too_large = "Fatal error: cannot write output: File too large\n";

struct FailingRun {
  const char* name;
  std::string input;
  ProgramSetup setup;
  std::string out;
  std::string err;
};

// A file that may not grow beyond its first bytes stands in for a nearly
// full disk: output is written up to the limit, then every write fails.
constexpr size_t small_file = 10000;
const std::string dump_2000 = all_h + "POP=2000\nDUMP\nQUIT\n";
const std::string dump_2000_out = after_prompts({"", "", "", h_lines(2000), ""});
const std::string go_100_out = after_prompts({generations(0, 100), ""});

const FailingRun failing_runs[] = {
    {"full_at_first_prompt", "POP=2000\nDUMP\nQUIT\n", {.output_path = "/dev/full"}, "", disk_full},
    {"full_before_quit", "QUIT\n", {.output_path = "/dev/full"}, "", disk_full},
    {"full_before_input_end", "", {.output_path = "/dev/full"}, "", disk_full},
    {"closed_output",
     "QUIT\n",
     {.output_closed = true},
     "",
     "Fatal error: cannot write output: Bad file descriptor\n"},

    {"file_full_during_dump",
     dump_2000,
     {.file_size_limit = small_file},
     dump_2000_out.substr(0, small_file),
     destroying + destroying + destroying + file_too_large},
    {"file_full_during_go",
     "GO 100\nQUIT\n",
     {.file_size_limit = 50},
     go_100_out.substr(0, 50),
     file_too_large},
    {"directory_as_input",
     "",
     {.input_path = "/"},
     "\nOK\n",
     "Fatal error: cannot read input: Is a directory\n"},
};

void PrintTo(const FailingRun& run, std::ostream* os) { *os << run.name; }

class FailingStream : public testing::TestWithParam<FailingRun> {};

TEST_P(FailingStream, OneFatalLine) {
  const FailingRun& expected = GetParam();
  const ProgramRun run = run_evolve(expected.input, expected.setup);
  EXPECT_EQ(run.out, expected.out);
  EXPECT_EQ(run.err, expected.err);
  EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Streams, FailingStream, testing::ValuesIn(failing_runs),
                         [](const testing::TestParamInfo<FailingRun>& test) {
                           return std::string(test.param.name);
                         });

// Hours of generations of a large population (65535 a line, milliseconds
// each), whose reader goes away at the first generation: only that can end
// the run within the time limit.
ProgramRun run_endless_go_into_closed_pipe(bool sigpipe_ignored) {
  std::string input = "POP=30000\nLEN=200\n";
  for (int i = 0; i < 40; ++i) input += "GO -1\n";
  constexpr int time_limit_s = 10;
  return run_evolve_into_closed_pipe(input, "Generation 0\n", sigpipe_ignored, time_limit_s);
}

TEST(ClosedPipe, EndsALongRunWhenSigpipeIsIgnored) {
  const ProgramRun run = run_endless_go_into_closed_pipe(true);
  EXPECT_EQ(run.status, 1) << "the run went on after its reader had gone";
  EXPECT_EQ(run.err, destroying + destroying + "Fatal error: cannot write output: Broken pipe\n");
}

TEST(ClosedPipe, SigpipeAtItsDefaultEndsTheRunAsTheKernelDoes) {
  const ProgramRun run = run_endless_go_into_closed_pipe(false);
  EXPECT_EQ(run.status, 128 + SIGPIPE);
  EXPECT_EQ(run.err, destroying + destroying);
}

}  // namespace
