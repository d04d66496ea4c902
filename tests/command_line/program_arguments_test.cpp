// designer, triangle and evolve as started from a shell: --help and
// --version alone, every other argument refused before the program starts,
// and no arguments as ever.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/version.h"
#include "tests/support/child_process.h"

namespace {

struct Program {
  const char* path;
  const char* name;
  const char* arguments;  // the usage line's
  int help_indent;        // how much further the help's column of texts stands than "--version"
};

constexpr char window_arguments[] =
    "[--keys-by-position] [--scale whole|sharp] [--mute] | --help | --version";

constexpr char designer_arguments[] =
    "[--keys-by-position] [--scale whole|sharp] [--mute] [--session FILE | --resume [N|FILE] | "
    "--no-session] | --list-sessions | --help | --version";

const Program programs[] = {
    {DESIGNER_PROGRAM, "designer", designer_arguments, 10},  // as "--scale whole|sharp"
    {TRIANGLE_PROGRAM, "triangle", window_arguments, 10},
    {EVOLVE_PROGRAM, "evolve", "[--seed N] [--stats FILE] | --help | --version",
     3},  // "--stats FILE"
};

// Runs path as argv0 with arguments, input on standard input, and no display:
// a window cannot open, so a program that gets as far as opening one ends.
ChildRun run(const char* path, const std::string& argv0, const std::vector<std::string>& arguments,
             const std::string& input = "") {
  return run_child(path, argv0, arguments, input, [] {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    alarm(60);  // a program that waits all the same does not hang the tests
  });
}

ChildRun run(const Program& program, const std::vector<std::string>& arguments) {
  return run(program.path, program.path, arguments);
}

std::string usage_line(const Program& program) {
  return "usage: " + std::string(program.name) + " " + program.arguments + "\n";
}

}  // namespace

TEST(ProgramArguments, HelpAloneShowsUsageKeysAndManual) {
  for (const Program& program : programs) {
    const ChildRun result = run(program, {"--help"});
    const std::string name = program.name;
    EXPECT_EQ(result.status, 0) << name;
    EXPECT_EQ(result.err, "") << name;
    EXPECT_EQ(result.out.rfind(usage_line(program), 0), 0u) << result.out;
    // The options' texts stand in one column, as wide as the longest needs.
    const std::string column(static_cast<size_t>(program.help_indent), ' ');
    EXPECT_TRUE(result.out.ends_with("\n  --help     " + column + "show this help and exit\n" +
                                     "  --version  " + column + "show the version and exit\n" +
                                     "\nManual: man arboria-" + name + "\n"))
        << result.out;
  }
  // Each tells of its own keys or commands.
  EXPECT_NE(run(programs[0], {"--help"}).out.find("  ESC  Quit\n"), std::string::npos);
  EXPECT_NE(run(programs[1], {"--help"}).out.find("any key"), std::string::npos);
  EXPECT_NE(run(programs[2], {"--help"}).out.find("  GO [N] "), std::string::npos);
}

TEST(ProgramArguments, VersionAloneGivesTheInvokedNameAndVersion) {
  for (const Program& program : programs) {
    const ChildRun result = run(program, {"--version"});
    EXPECT_EQ(result.status, 0) << program.name;
    EXPECT_EQ(result.out, std::string(program.name) + " " + arboria_version + "\n");
    EXPECT_EQ(result.err, "") << program.name;
    // Installed, the program goes by its longer name.
    const std::string installed = std::string("/usr/bin/arboria-") + program.name;
    EXPECT_EQ(run(program.path, installed, {"--version"}).out,
              std::string("arboria-") + program.name + " " + arboria_version + "\n");
  }
}

TEST(ProgramArguments, AnyOtherArgumentIsRefusedWithTheUsage) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"x"}, "unknown argument 'x'"},
      {{"x", "--help"}, "unknown argument 'x'"},
      {{"--help", "x"}, "option '--help' must be the only argument"},
      {{"--version", "--version"}, "option '--version' must be the only argument"},
      {{"--version=2"}, "option '--version' takes no value"},
      {{"--colour", "5"}, "unknown option '--colour'"},
      {{"-h"}, "unknown option '-h'"},
      {{"--"}, "unknown argument '--'"},
      {{"-"}, "unknown argument '-'"},
      {{""}, "unknown argument ''"},
  };
  for (const Program& program : programs) {
    for (const Case& c : cases) {
      const ChildRun result = run(program, c.arguments);
      const std::string name = program.name;
      EXPECT_EQ(result.status, 2) << name << " " << c.message;
      EXPECT_EQ(result.out, "") << name << " " << c.message;  // nothing ran: no prompt, no message
      EXPECT_EQ(result.err, name + ": " + c.message + "\n" + usage_line(program));
    }
  }
}

TEST(ProgramArguments, WithoutArgumentsTheProgramsRunAsEver) {
  // Without a display the graphical programs get as far as the screen.
  const ChildRun designer = run(programs[0], {});
  EXPECT_EQ(designer.status, 1);
  EXPECT_EQ(designer.out, "Can't set video mode.  VGA required.");
  const ChildRun triangle = run(programs[1], {});
  EXPECT_EQ(triangle.status, 1);
  EXPECT_EQ(triangle.out, "");
  for (const ChildRun* screen_run : {&designer, &triangle}) {
    EXPECT_EQ(screen_run->err.find("usage:"), std::string::npos);
  }
  // The window options start them as well; evolve takes none.
  const ChildRun with_options = run(programs[0], {"--keys-by-position", "--scale=sharp", "--mute"});
  EXPECT_EQ(with_options.status, 1);
  EXPECT_EQ(with_options.out, "Can't set video mode.  VGA required.");
  EXPECT_EQ(run(programs[2], {"--mute"}).status, 2);

  const ChildRun evolve = run(EVOLVE_PROGRAM, "evolve", {}, "LEN\nQUIT\n");
  EXPECT_EQ(evolve.status, 0);
  EXPECT_EQ(evolve.out, "\nOK\n10\n\nOK\n");
  EXPECT_EQ(evolve.err, "");
}

// Every program a test starts has a home of the test program's own: nothing
// it keeps (sessions, window state, history) lands in the real home. A
// designer that cannot open its window keeps no session there either.
TEST(ProgramArguments, ProgramsStartedByTestsKeepToATemporaryHome) {
  const std::string home = test_home();
  ASSERT_FALSE(home.empty());
  const ChildRun env = run_child("/usr/bin/env", "env", {}, "");
  for (const std::string& setting : {"HOME=" + home, "XDG_STATE_HOME=" + home + "/state",
                                     "XDG_CONFIG_HOME=" + home + "/config"}) {
    EXPECT_NE(("\n" + env.out).find("\n" + setting + "\n"), std::string::npos) << setting << "\n"
                                                                               << env.out;
  }
  const ChildRun designer = run(programs[0], {});
  EXPECT_EQ(designer.status, 1);
  const std::filesystem::path sessions = home + "/state/arboria/sessions";
  ASSERT_TRUE(std::filesystem::is_directory(sessions));
  EXPECT_TRUE(std::filesystem::is_empty(sessions));
}
