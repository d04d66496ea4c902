// evolve at a terminal: lines typed on a pseudo-terminal go through the line
// editor, with a history kept between runs, and give what piped lines give.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "live_run.h"
#include "program_run.h"
#include "session_text.h"
#include "temp_folder.h"
#include "tests/support/golden.h"

namespace {

const std::string up = "\033[A";
const std::string prompt = "\nOK\n";

LiveSetup at_terminal(const TempFolder& home) {
  return {.arguments = {"--seed", "5"},
          .terminal = true,
          .environment = {{"HOME", home.path()}, {"XDG_STATE_HOME", ""}, {"TERM", "xterm"}}};
}

// Types a line once the prompt shows and the line editor reads keys, as a
// user does.
void enter(LiveEvolve& evolve, const std::string& keys) {
  ASSERT_TRUE(evolve.wait_for(prompt)) << evolve.output();
  ASSERT_TRUE(evolve.wait_for_key_reading()) << evolve.output();
  evolve.type(keys + "\r");
}

TEST(EvolveTerminal, UpAndEnterRunTheLineAgain) {
  const TempFolder home;
  {
    LiveEvolve evolve(at_terminal(home));
    enter(evolve, "GO 3");
    ASSERT_TRUE(evolve.wait_for(generations(0, 3) + prompt)) << evolve.output();
    ASSERT_TRUE(evolve.wait_for_key_reading()) << evolve.output();
    evolve.type(up + "\r");
    ASSERT_TRUE(evolve.wait_for(generations(3, 3) + prompt)) << evolve.output();
    ASSERT_TRUE(evolve.wait_for_key_reading()) << evolve.output();
    evolve.type("GEN\r");
    ASSERT_TRUE(evolve.wait_for("6\n" + prompt)) << evolve.output();
    ASSERT_TRUE(evolve.wait_for_key_reading()) << evolve.output();
    evolve.type("QUIT\r");
    EXPECT_EQ(evolve.wait_for_exit(), 0);
  }
  const std::string folder = home / ".local/state/arboria";
  struct stat status {};
  ASSERT_EQ(stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((folder + "/evolve_history").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // The next run finds the lines of this one: GO 3 is three lines up.
  LiveEvolve evolve(at_terminal(home));
  ASSERT_TRUE(evolve.wait_for(prompt)) << evolve.output();
  ASSERT_TRUE(evolve.wait_for_key_reading()) << evolve.output();
  evolve.type(up + up + up + "\r");
  ASSERT_TRUE(evolve.wait_for(generations(0, 3) + prompt)) << evolve.output();
  ASSERT_TRUE(evolve.wait_for_key_reading()) << evolve.output();
  evolve.type("\x04");  // Ctrl+D on an empty line ends the input
  EXPECT_EQ(evolve.wait_for_exit(), 0);
}

TEST(EvolveTerminal, LongTypedLineRunsInThePiecesOfAPipedOne) {
  // 200 characters: pieces of 78, 78 and 44, each a command.
  const std::string line = "GO 5" + std::string(74, ' ') + "DUMP 3" + std::string(72, ' ') + "FIT" +
                           std::string(41, ' ');
  ASSERT_EQ(line.size(), 200u);
  ProgramSetup piped_setup;
  piped_setup.arguments = {"--seed", "5"};
  const ProgramRun piped = run_evolve(line + "\nQUIT\n", piped_setup);
  ASSERT_EQ(piped.status, 0);
  // What follows the line's own prompt: every piece's result, each after a prompt.
  const std::string results = piped.out.substr(prompt.size());
  ASSERT_NE(results.find("Generation 4\n\nOK\n"), std::string::npos) << results;

  const TempFolder home;
  LiveEvolve evolve(at_terminal(home));
  enter(evolve, line);
  EXPECT_TRUE(evolve.wait_for(results)) << evolve.output();
  ASSERT_TRUE(evolve.wait_for_key_reading()) << evolve.output();
  evolve.type("QUIT\r");
  EXPECT_EQ(evolve.wait_for_exit(), 0);
}

TEST(EvolveTerminal, CtrlRFindsAnEarlierLine) {
  const TempFolder home;
  LiveEvolve evolve(at_terminal(home));
  enter(evolve, "LOWA=72");
  enter(evolve, "HIA=72");
  enter(evolve, "GO 2");
  ASSERT_TRUE(evolve.wait_for(generations(0, 2))) << evolve.output();
  enter(evolve, "\x12HIA");  // Ctrl+R and the start of what to find; Enter runs it
  ASSERT_TRUE(evolve.wait_for(prompt)) << evolve.output();
  ASSERT_TRUE(evolve.wait_for_key_reading()) << evolve.output();
  evolve.type("GEN\r");  // the population was built again
  EXPECT_TRUE(evolve.wait_for("0\n" + prompt)) << evolve.output();
  ASSERT_TRUE(evolve.wait_for_key_reading()) << evolve.output();
  evolve.type("QUIT\r");
  EXPECT_EQ(evolve.wait_for_exit(), 0);
}

}  // namespace
