// Whole sessions of the real program: exact standard output, error and status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "session_text.h"

namespace {

// These strings must stay above sessions: the table is built from them at start-up, and objects of
// one file are initialised in the order they are defined.
const std::string unknown = "Warning: No such command/variable\n";
const std::string bad_rhs = "Warning: error in scanning RHS of '='\n";
const std::string read_only = "Warning: Can't set that variable\n";

struct Session {
  const char* name;
  std::string input;
  // The last entry belongs to the read that ends the session, by QUIT or the end of input, and is
  // empty.
  std::vector<std::string> outputs;  // one per read
  std::string err;
  int status;
};

// With a three-letter name this makes 78 characters, as many as one read takes. What follows on
// the same line, even a lone line feed, is answered as a read of its own.
const std::string spaces_75(75, ' ');

// Where numbers wrap, the expected text follows from 16 bits: LEN=65548 sets 65548 - 65536 = 12,
// and LOWA=329 is refused beside HIA 72 because 329 - 256 = 73. In fit_32_bits_counters_16 every
// gene is E, which the target holds at 4 of its 20 positions, so FIT is 4 x 32767 = 131068. With
// MU=1 everyone mutates in both generations, and 65534 mutations read as -2.
const Session sessions[] = {
    {"empty_and_blank_lines", "\n     \n\t \r\v\f\nQUIT\n", {"", "", "", ""}, "", 0},
    {"blanks_around_names",
     "\tlen\r\nLEN\t=\t7\r\nLEN\nGO\t\nGEN\r\nQUIT\r\n",
     {"10\n", "", "7\n", generations(0, 1), "1\n", ""},
     destroying,
     0},
    {"lower_case_name", "len\nQUIT\n", {"10\n", ""}, "", 0},
    {"name_runs_through_digits",
     "GO5\nGEN\nGO 5\nGEN\nQUIT\n",
     {"", "0\n", generations(0, 5), "5\n", ""},
     unknown,
     0},
    {"variable_then_text", "LEN 7\nLEN\nQUIT\n", {"10\n", "10\n", ""}, "", 0},
    {"assignment_blanks",
     "LEN=12\nLEN\nlen = 13\nLEN\nQUIT\n",
     {"", "12\n", "", "13\n", ""},
     destroying + destroying,
     0},
    {"unknown_names",
     "FOO=3\n=3\n#\nLE\nQUIT\n",
     {"", "", "", "", ""},
     unknown + unknown + unknown + unknown,
     0},
    {"read_only_variables",
     all_h + "FIT\nFIT=3\nNMU=1\nGEN = 2\nFIT\nNMU\nGEN\nQUIT\n",
     {"", "", "200\n", "", "", "", "200\n", "0\n", "0\n", ""},
     destroying + destroying + read_only + read_only + read_only,
     0},
    {"mu_changes_nothing_else",
     all_h + "MU=1\nGO 2\nNMU\nMU=50\nMU\nGEN\nNMU\nFIT\nQUIT\n",
     {"", "", "", generations(0, 2), "200\n", "", "50\n", "2\n", "200\n", "200\n", ""},
     destroying + destroying,
     0},
    {"population_rebuilt",
     all_h + "MU=1\nGO 2\nPOP=20\nPOP\nGEN\nNMU\nFIT\nQUIT\n",
     {"", "", "", generations(0, 2), "", "20\n", "0\n", "0\n", "40\n", ""},
     destroying + destroying + destroying,
     0},
    {"shared_hash_buckets",
     all_h + "HIA\nGO\nLEN\nDUMP 1\nQUIT\n",
     {"", "", "72\n", generations(0, 1), "10\n", "2\t\t H H H H H H H H H H\n", ""},
     destroying + destroying,
     0},
    {"long_line_in_78s",
     "LEN" + spaces_75 + "HIA" + std::string(19, ' ') + "\nQUIT\n",
     {"10\n", "90\n", ""},
     "",
     0},
    {"line_of_78_then_line_feed", "LEN" + spaces_75 + "\nQUIT\n", {"10\n", "", ""}, "", 0},
    {"quit_ignores_its_argument", "QUIT 5\nLEN\n", {""}, "", 0},
    {"go_no_count_zero_text",
     "GO\nGO 0\nGO X\nGO=4\nGEN\nQUIT\n",
     {generations(0, 1), "", "", "", "1\n", ""},
     "",
     0},
    {"go_three_then_gen", "GO 3\nGEN\nQUIT\n", {generations(0, 3), "3\n", ""}, "", 0},
    {"go_count_taken_in_16_bits",
     "GO 65537\nGO -65535\nGO\t2\nGEN\nQUIT\n",
     {generations(0, 1), generations(1, 1), generations(2, 2), "4\n", ""},
     "",
     0},
    {"dump_counts",
     all_h + "POP=3\nDUMP\nDUMP 2\nDUMP 0\nDUMP X\nDUMP 4\nDUMP -1\nQUIT\n",
     {"", "", "", h_lines(3), h_lines(2), h_lines(3), h_lines(3), h_lines(3), h_lines(3), ""},
     destroying + destroying + destroying,
     0},
    {"unworkable_settings",
     all_h + "MU=1\nGO\nPOP=0\nPOP=-1\nPOP=40000\nLEN=0\nLEN=32768\nMU=0\nMU=65536\n"
             "LOWA=73\nHIA=71\nLOWA=329\nPOP\nLEN\nMU\nLOWA\nHIA\nGEN\nNMU\nFIT\nQUIT\n",
     {"", "", "", generations(0, 1), "",     "",    "",     "",     "",    "",      "",
      "", "", "", "100\n",           "10\n", "1\n", "72\n", "72\n", "1\n", "100\n", "200\n",
      ""},
     destroying + destroying +
         "Warning: POP must be from 1 to 32767\n"
         "Warning: POP must be from 1 to 32767\n"
         "Warning: POP must be from 1 to 32767\n"
         "Warning: LEN must be from 1 to 32767\n"
         "Warning: LEN must be from 1 to 32767\n"
         "Warning: MU must be from 1 to 32767 or from -32768 to -1\n"
         "Warning: MU must be from 1 to 32767 or from -32768 to -1\n"
         "Warning: LOWA must not be HIA + 1 (modulo 256), which leaves no alleles\n"
         "Warning: HIA must not be LOWA - 1 (modulo 256), which leaves no alleles\n"
         "Warning: LOWA must not be HIA + 1 (modulo 256), which leaves no alleles\n",
     0},
    {"negative_allele_count", "LOWA=97\nLOWA\nQUIT\n", {"", "97\n", ""}, destroying, 0},
    {"right_hand_side_readings",
     "LEN=X\nLEN=\nLEN= -\nLEN\nLEN=12ABC\nLEN\nLEN=65548\nLEN\nLEN=+7\nLEN\nQUIT\n",
     {"", "", "", "10\n", "", "12\n", "", "12\n", "", "7\n", ""},
     bad_rhs + bad_rhs + bad_rhs + destroying + destroying + destroying,
     0},
    {"fit_32_bits_counters_16",
     "LOWA=69\nHIA=69\nLEN=20\nPOP=32767\nFIT\nMU=1\nGO 2\nNMU\nQUIT\n",
     {"", "", "", "", "131068\n", "", generations(0, 2), "-2\n", ""},
     destroying + destroying + destroying + destroying,
     0},
    {"last_line_without_end", "LEN", {"10\n", ""}, "", 0},
    {"end_of_input_at_once", "", {""}, "", 0},
};

// GoogleTest finds this through the namespace of Session, so it must stay beside the struct;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const Session& session, std::ostream* os) { *os << session.name; }

// The table's tests run under the name Sessions/EvolveSession, so the plain TESTs below can use
// the same suite name without this fixture.
class EvolveSession : public testing::TestWithParam<Session> {};

TEST_P(EvolveSession, Shows) {
  const Session& session = GetParam();
  // No seed is given, so a session's expected text must hold for any seed. Those that print genes
  // or fitness first make all alleles one letter.
  const ProgramRun run = run_evolve(session.input);
  EXPECT_EQ(run.out, after_prompts(session.outputs));
  EXPECT_EQ(run.err, session.err);
  EXPECT_EQ(run.status, session.status);
}

INSTANTIATE_TEST_SUITE_P(Sessions, EvolveSession, testing::ValuesIn(sessions),
                         [](const testing::TestParamInfo<Session>& test) {
                           // GoogleTest accepts only letters, digits and underscores here, and no
                           // name twice.
                           return std::string(test.param.name);
                         });

// GO takes -1 as 65535 generations; one individual of one gene keeps so many of them quick.
TEST(EvolveSession, GenerationAndCountersWrapIn16Bits) {
  const ProgramRun run = run_evolve("POP=1\nLEN=1\nGO -1\nGEN\nQUIT\n");
  std::string lines;
  // The cast wraps as the program's counter does: 32767 is followed by -32768, the last line shows
  // 65534 as -2, and GEN then stands at -1.
  for (int g = 0; g < 65535; ++g)
    lines += "Generation " + std::to_string(static_cast<int16_t>(g)) + "\n";
  EXPECT_EQ(run.out, after_prompts({"", "", lines, "-1\n", ""}));
  EXPECT_EQ(run.err, destroying + destroying);
  EXPECT_EQ(run.status, 0);
}

TEST(EvolveSession, PopulationTooLargeForMemoryIsFatal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run within a limited address space";
#endif
  // POP=32767 still fits at the starting LEN of 10. LEN=32767 then asks for 32767 x 32767 genes,
  // about 1.07 billion bytes for one array alone, against a limit of 536870912.
  const ProgramRun run = run_evolve("POP=32767\nLEN=32767\nLEN\n", size_t{512} << 20);
  // Two prompts only: the program ends while answering the second line, so the third is not read.
  EXPECT_EQ(run.out, after_prompts({"", ""}));
  // The second warning comes before the fatal error because the old population is destroyed before
  // the new one is allocated.
  EXPECT_EQ(run.err, destroying + destroying +
                         "Fatal error: No memory to generate population of size 32767\n\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
