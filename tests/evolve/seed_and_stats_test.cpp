// --seed and --stats on whole piped sessions: repeatable runs, a golden
// session, the statistics rows against DUMP, and refused command lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "live_run.h"
#include "program_run.h"
#include "session_text.h"
#include "temp_folder.h"
#include "tests/support/golden.h"

namespace {

// Sets nothing but the arguments, so the streams stay on temporary files and no limit applies;
// each call is a process of its own that shares no random state with the others.
ProgramRun run_with(const std::vector<std::string>& arguments, const std::string& input) {
  ProgramSetup setup;
  setup.arguments = arguments;
  return run_evolve(input, setup);
}

// A line end at the very end adds no empty last entry, and empty text gives no lines, so the size
// is the number of rows or individuals printed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An empty row gives no fields at all, so a caller that takes field 0 needs a row with text in it.
std::vector<std::string> fields_of(const std::string& row) {
  std::vector<std::string> fields;
  std::istringstream in(row);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

// What each read was answered with: the output between one prompt and the next.
std::vector<std::string> answers_of(const std::string& out) {
  std::vector<std::string> answers;
  const std::string prompt = "\nOK\n";
  // Anything before the first prompt is dropped, and the last entry is what follows the last
  // prompt, often empty. With "\nOK\nGeneration 0\n\nOK\n" the prompts are at 0 and 17, so the
  // first answer is the 13 characters from 4, "Generation 0\n", and the second is "".
  for (size_t at = out.find(prompt); at != std::string::npos;) {
    const size_t next = out.find(prompt, at + prompt.size());
    answers.push_back(out.substr(at + prompt.size(), next == std::string::npos
                                                         ? std::string::npos
                                                         : next - at - prompt.size()));
    at = next;
  }
  return answers;
}

const std::string usage =
    "usage: evolve [--seed N] [--stats FILE]\n"
    "       evolve -h | --help | -V | --version\n";
// Prints genes, totals and mutation counts, all of which hang on the draws, so a different seed
// shows. LEN=20 rebuilds the population once, hence one warning on standard error; MU=30 rebuilds
// nothing.
const std::string varied_session = "GO 20\nDUMP 5\nFIT\nNMU\nLEN=20\nMU=30\nGO 40\nDUMP 8\nQUIT\n";

TEST(EvolveSeed, SameSeedRepeatsTheSessionAnotherSeedChangesIt) {
  const ProgramRun first = run_with({"--seed", "4242"}, varied_session);
  // Checks the form with '=' and a leading zero together: read as octal, 04242 would be 2210 and
  // the outputs would differ.
  const ProgramRun again = run_with({"--seed=04242"}, varied_session);
  const ProgramRun other = run_with({"--seed", "4243"}, varied_session);
  for (const ProgramRun* run : {&first, &again, &other}) {
    EXPECT_EQ(run->status, 0);
    EXPECT_EQ(run->err, destroying);
  }
  EXPECT_EQ(again.out, first.out);
  EXPECT_NE(other.out, first.out);
  // The two ends of the range are seeds like any other.
  EXPECT_NE(run_with({"--seed", "0"}, varied_session).out,
            run_with({"--seed", "65535"}, varied_session).out);
}

TEST(EvolveSeed, FixedSeedSessionShowsTheGoldenOutput) {
  // Written anew only when a change of output is meant, with
  // build/bin/evolve --seed 4242 < tests/evolve/golden/seed_4242.in >
  // tests/evolve/golden/seed_4242.out
  const std::string input = read_file(std::string(GOLDEN_DIR) + "/seed_4242.in");
  ASSERT_FALSE(input.empty());
  const ProgramRun run = run_with({"--seed", "4242"}, input);
  EXPECT_EQ(golden_difference(std::string(GOLDEN_DIR) + "/seed_4242.out", run.out), "");
  EXPECT_EQ(run.err, destroying + destroying);
  EXPECT_EQ(run.status, 0);
}

TEST(EvolveSeed, ClockSeedInTheStatisticsRepeatsTheSession) {
  const TempFolder folder;
  const ProgramRun clocked = run_with({"--stats", folder / "clock.csv"}, varied_session);
  const std::string rows = read_file(folder / "clock.csv");
  unsigned seed = 0;
  ASSERT_EQ(std::sscanf(rows.c_str(), "# seed %u\n", &seed), 1) << rows;
  const ProgramRun seeded =
      run_with({"--seed", std::to_string(seed), "--stats", folder / "seeded.csv"}, varied_session);
  EXPECT_EQ(seeded.out, clocked.out);
  // The whole file is compared, its seed line included, though the two runs write to different
  // paths and only one was given its seed.
  EXPECT_EQ(read_file(folder / "seeded.csv"), rows);
}

TEST(EvolveStatistics, RowsMatchDumpAfterEachGo) {
  const TempFolder folder;
  const std::string path = folder / "rows.csv";
  // Each GO is followed by DUMP of everyone, NMU and GEN; POP 7 makes means
  // with repeating decimals, and the rebuild starts the count again.
  std::string input;
  for (int i = 0; i < 4; ++i) input += "GO\nDUMP\nNMU\nGEN\n";
  // POP=7 and LEN=20 each rebuild the population, so GO 2 counts from generation 1 again. GO 0
  // prints no generation, and the loop below passes over its empty answer.
  input += "MU=3\nGO 3\nDUMP\nNMU\nGEN\nPOP=7\nLEN=20\nGO 2\nDUMP\nNMU\nGEN\nGO 0\nQUIT\n";
  const ProgramRun run = run_with({"--seed", "77", "--stats", path}, input);
  ASSERT_EQ(run.status, 0) << run.err;

  const std::vector<std::string> rows = lines_of(read_file(path));
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "# seed 77");
  EXPECT_EQ(rows[1], "generation,best,mean,worst,FIT,NMU");
  const std::vector<std::string> answers = answers_of(run.out);
  size_t row = 2;
  // Looks for an answer that starts with "Generation " and takes the three after it as DUMP, NMU
  // and GEN, so the input must keep these four commands in that order.
  for (size_t a = 0; a + 3 < answers.size(); ++a) {
    if (answers[a].rfind("Generation ", 0) != 0) continue;
    const std::vector<std::string> generations = lines_of(answers[a]);
    const std::vector<std::string> dump = lines_of(answers[a + 1]);
    const int nmu = std::stoi(answers[a + 2]);
    const int gen = std::stoi(answers[a + 3]);
    // The rows of the GO's earlier generations count up to the last one.
    for (size_t g = 1; g < generations.size(); ++g, ++row) {
      ASSERT_LT(row, rows.size());
      // DUMP shows the population only after the GO's last generation, so earlier rows are checked
      // by number alone. GO 3 after four generations ends at GEN 7 with three lines printed: g = 1
      // expects 7 - 2 = 5, g = 2 expects 6, and row 7 is left for the full check below.
      EXPECT_EQ(fields_of(rows[row])[0],
                std::to_string(gen - static_cast<int>(generations.size() - g)));
    }
    long total = 0;
    // Both starting values lie outside the possible fitness, 0 to 20, so the first individual
    // replaces them.
    int best = -1;
    int worst = 1000;
    for (const std::string& line : dump) {
      // The line starts with the fitness, and stoi stops at the tab after it: "2\t\t H H" gives 2.
      const int fitness = std::stoi(line);
      total += fitness;
      best = std::max(best, fitness);
      worst = std::min(worst, fitness);
    }
    char mean[32];
    // Three decimals, rounded: a total of 17 over 7 individuals must read 2.429 in the row.
    std::snprintf(mean, sizeof mean, "%.3f",
                  static_cast<double>(total) / static_cast<double>(dump.size()));
    ASSERT_LT(row, rows.size());
    const std::vector<std::string> expected = {
        std::to_string(gen),   std::to_string(best),  mean,
        std::to_string(worst), std::to_string(total), std::to_string(nmu)};
    EXPECT_EQ(fields_of(rows[row]), expected) << "row " << row;
    ++row;
  }
  EXPECT_EQ(row, rows.size());  // one row for each generation, none for GO 0
  EXPECT_EQ(rows.size(), 2u + 4 + 3 + 2);
}

TEST(EvolveStatistics, KilledSessionKeepsFinishedRows) {
  const TempFolder folder;
  const std::string path = folder / "rows.csv";
  LiveEvolve evolve({.arguments = {"--seed", "3", "--stats", path}});
  evolve.type("GO 3\nGO 2\n");
  // GO 3 prints generations 0 to 2 and GO 2 prints 3 and 4. Waiting for the prompt after them
  // makes sure that both commands have finished. The kill then leaves the program no chance to
  // flush anything on its way out, so all five rows must have reached the file by that prompt.
  ASSERT_TRUE(evolve.wait_for("Generation 4\n\nOK\n")) << evolve.output();
  evolve.kill_now();
  EXPECT_EQ(evolve.wait_for_exit(), 128 + 9);
  const std::vector<std::string> rows = lines_of(read_file(path));
  ASSERT_EQ(rows.size(), 2u + 5) << read_file(path);
  for (int g = 1; g <= 5; ++g)
    EXPECT_EQ(fields_of(rows[static_cast<size_t>(g) + 1])[0], std::to_string(g));
}

TEST(EvolveCommandLine, BadSeedOrRepeatGetsTheUsage) {
  // The values sit at the edges of what a number parser might let through: one above the 16-bit
  // range, a sign, trailing text, a leading blank that strtol would skip, and nothing at all. A
  // repeated option is refused even when both values agree.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--seed"}, "option '--seed' needs a value"},
      {{"--seed", "x"}, "--seed takes a number from 0 to 65535, not 'x'"},
      {{"--seed", "65536"}, "--seed takes a number from 0 to 65535, not '65536'"},
      {{"--seed", "-1"}, "--seed takes a number from 0 to 65535, not '-1'"},
      {{"--seed", "12x"}, "--seed takes a number from 0 to 65535, not '12x'"},
      {{"--seed", " 5"}, "--seed takes a number from 0 to 65535, not ' 5'"},
      {{"--seed", ""}, "--seed takes a number from 0 to 65535, not ''"},
      {{"--seed", "1", "--seed", "1"}, "give --seed once"},
      {{"--stats", "a.csv", "--stats", "b.csv"}, "give --stats once"},
      {{"--stats"}, "option '--stats' needs a value"},
      {{"--seed", "1", "x"}, "unknown argument 'x'"},
      {{"--seed", "1", "--"}, "unknown argument '--'"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_with(c.arguments, "QUIT\n");
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "") << c.message;  // nothing ran: no prompt
    EXPECT_EQ(run.err, "evolve: " + c.message + "\n" + usage);
  }
}

TEST(EvolveCommandLine, UnwritableStatsRefusedBeforeRun) {
  const TempFolder folder;
  // The first two paths fail when opened, while /dev/full opens and fails on writing, so the
  // program has to check the write too. Unlike a bad argument, these failures print no usage, but
  // the status is 2 as well.
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {folder / "missing/rows.csv", "No such file or directory"},
      {folder.path(), "Is a directory"},
      {"/dev/full", "No space left on device"},  // the comment line cannot be written
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_with({"--seed", "1", "--stats", c.path}, "GO\nQUIT\n");
    EXPECT_EQ(run.status, 2) << c.path;
    EXPECT_EQ(run.out, "") << c.path;
    EXPECT_EQ(run.err, "evolve: cannot open statistics file '" + c.path + "': " + c.reason + "\n");
  }
}

}  // namespace
