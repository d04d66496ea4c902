// replay's command line: the usage, --help and --version, each refusal
// with its reason, and the forms a value may take.
#include <gtest/gtest.h>

#include <string>

#include "common/version.h"
#include "tests/replay/replay_run.h"
#include "tests/support/golden.h"

namespace {

// Starts replay with command lines written as shell text and checks exit status, streams and
// files. Refusals must end with status 2, an empty standard output and the reason followed by the
// usage on standard error, while help and version end with 0 and use standard output. The first
// test asks just for status and usage, and the table further down pins the exact reason. The last
// test makes a reference trace and picture, then demands the same bytes from other spellings of
// the same command.
TEST(ReplayCommandLine, RefusesBadUsageWithAMessage) {
  const char* cases[] = {"",
                         "nosuch",
                         "triangle --keys",
                         "triangle --keys '<Bogus>'",
                         "triangle --frobnicate x",
                         "triangle --keys-file /nonexistent/keys",
                         "triangle --keys a --keys-file x",
                         "triangle --trace /nonexistent/dir/t"};
  for (const char* arguments : cases) {
    const Result result = run(arguments);
    EXPECT_EQ(result.status, 2) << arguments;
    EXPECT_NE(result.output.find("usage: replay"), std::string::npos) << arguments;
  }
}

// Text that was asked for belongs on standard output, so standard error must stay empty here, the
// reverse of a refusal.
TEST(ReplayCommandLine, AnswersHelpAndVersionAlone) {
  const Streams help = run_apart("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  const std::string usage =
      "usage: replay PROGRAM [--design FILE] [--keys TEXT | --keys-file FILE]\n"
      "              [--trace FILE] [--png FILE [--scale N]] [--export-ifs FILE]\n"
      "              [--name NAME] [--output FILE]\n"
      "       replay -h | --help | -V | --version\n"
      "programs: designer triangle\n";
  // rfind with position 0 can match at the start alone, so this means "begins with".
  EXPECT_EQ(help.out.rfind(usage, 0), 0u);
  for (const char* option :
       {"--keys TEXT", "--keys-file FILE", "--trace FILE", "--png FILE", "--scale N",
        "--export-ifs FILE", "--name NAME", "--output FILE", "--design FILE"}) {
    // The line break and two spaces tie the match to the option's own entry in the list; its
    // mention in the usage block above, which is indented further or bracketed, would not satisfy
    // it.
    EXPECT_NE(help.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
  }
  EXPECT_TRUE(help.out.ends_with("\n\nManual: man arboria-replay\n")) << help.out;

  const Streams version = run_apart("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("replay ") + arboria_version + "\n");
  EXPECT_EQ(version.err, "");
}

TEST(ReplayCommandLine, RefusesEachBadCommandLineWithItsReason) {
  // Shared by the six bad names below, which try a space, braces, a semicolon, a tab and a control
  // character.
  const char* const bad_name =
      "--name must be one word, with no white space, '{', '}', ';' or control character";
  struct Case {
    const char* arguments;
    const char* message;
  };
  // Several lines hold two faults, and the message fixes which one is reported: a bad --name or
  // --scale comes before the path under /nonexistent that could not be written. Such paths also
  // mean that a check that wrongly passes leaves no file behind. "--key" is ambiguous because it
  // begins both --keys and --keys-file. Scale is tried just outside its range, at 0 and 17. The
  // shell runs the printf commands, which puts a raw tab and a raw control character into the
  // name.
  const Case cases[] = {
      {"", "no program given"},
      {"--keys a", "no program given"},
      {"triangle designer", "unexpected argument 'designer'"},
      {"nosuch --keys a", "unknown program 'nosuch'"},
      {"triangle --bogus=1", "unknown option '--bogus'"},
      {"triangle -k a", "unknown option '-k'"},
      {"triangle --key a", "ambiguous option '--key'"},
      {"triangle --trace", "option '--trace' needs a value"},
      {"triangle --help", "option '--help' must be the only argument"},
      {"--version triangle", "option '--version' must be the only argument"},
      {"--help=x", "option '--help' takes no value"},
      {"triangle --keys a --keys b", "give --keys or --keys-file once"},
      {"triangle --keys-file /nonexistent/keys",
       "cannot read keys file /nonexistent/keys: No such file or directory"},
      {"triangle --keys '<esc'", "key script: '<' at offset 0 has no closing '>'"},
      {"triangle --trace - --png -", "--trace and --png cannot both be '-'"},
      {"triangle --png /nonexistent/dir/x.png",
       "cannot write /nonexistent/dir/x.png: No such file or directory"},
      {"triangle --trace=/", "cannot write /: Is a directory"},
      {"triangle --keys-file /", "cannot read keys file /: Is a directory"},
      {"triangle --export-ifs /nonexistent/x.ifs",
       "--export-ifs needs designer: triangle has no design to export"},
      {"designer --name x", "--name needs --export-ifs or --design"},
      {"designer --export-ifs /nonexistent/x.ifs --name ''", "--name is empty"},
      {"designer --export-ifs /nonexistent/x.ifs --name 'a b'", bad_name},
      {"designer --export-ifs /nonexistent/x.ifs --name 'a{'", bad_name},
      {"designer --export-ifs /nonexistent/x.ifs --name '}'", bad_name},
      {"designer --export-ifs /nonexistent/x.ifs --name 'a;'", bad_name},
      {"designer --export-ifs /nonexistent/x.ifs --name \"$(printf 'a\\tb')\"", bad_name},
      {"designer --export-ifs /nonexistent/x.ifs --name \"$(printf 'a\\001')\"", bad_name},
      {"designer --trace - --export-ifs -", "--trace and --export-ifs cannot both be '-'"},
      {"designer --png - --export-ifs -", "--png and --export-ifs cannot both be '-'"},
      {"designer --export-ifs /", "cannot write /: Is a directory"},
      {"designer --scale 2", "--scale needs --png"},
      {"designer --png /nonexistent/x.png --scale 0",
       "--scale takes a whole number from 1 to 16, not '0'"},
      {"designer --png /nonexistent/x.png --scale 17",
       "--scale takes a whole number from 1 to 16, not '17'"},
      {"designer --png /nonexistent/x.png --scale=-1",
       "--scale takes a whole number from 1 to 16, not '-1'"},
      {"designer --png /nonexistent/x.png --scale 2x",
       "--scale takes a whole number from 1 to 16, not '2x'"},
      {"designer --png /nonexistent/x.png --scale ''",
       "--scale takes a whole number from 1 to 16, not ''"},
  };
  for (const Case& c : cases) {
    const Streams result = run_apart(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_EQ(result.out, "") << c.arguments;
    // The reason must be followed at once by the usage, so a second message between them would
    // fail the test.
    const std::string expected = std::string("replay: ") + c.message + "\nusage: replay PROGRAM ";
    EXPECT_EQ(result.err.rfind(expected, 0), 0u) << c.arguments << "\n" << result.err;
  }
}

TEST(ReplayCommandLine, ValueAfterEqualsOrNextArgument) {
  const std::string trace = temp_path("d.trace");
  const std::string png = temp_path("d.png");
  // The reference run uses separate arguments with the program first; its two files are the
  // measure for the other forms.
  ASSERT_EQ(run("triangle --keys a --trace " + trace + " --png " + png).status, 0);
  const std::string expected_trace = read_file(trace);
  const std::string expected_png = read_file(png);
  // The forms try values after "=", the program behind some of the options, and "--" ahead of the
  // program name.
  const std::string forms[] = {
      "triangle --keys=a --trace=" + trace + " --png=" + png,
      "--png " + png + " --trace=" + trace + " triangle --keys a",
      "--keys a --trace " + trace + " --png " + png + " -- triangle",
  };
  for (const std::string& form : forms) {
    // Without the removal, a form that wrote nothing would pass on the files of the run before.
    std::remove(trace.c_str());
    std::remove(png.c_str());
    EXPECT_EQ(run(form).status, 0) << form;
    EXPECT_EQ(read_file(trace), expected_trace) << form;
    EXPECT_EQ(read_file(png), expected_png) << form;
  }
  std::remove(trace.c_str());
  std::remove(png.c_str());
}

}  // namespace
