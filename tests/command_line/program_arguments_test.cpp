// designer, triangle and evolve as started from a shell: --help and
// --version alone, every other argument refused before the program starts,
// and no arguments as ever.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/version.h"
#include "tests/support/captured_output.h"

namespace {

struct Program {
  const char* path;
  const char* name;
  const char* arguments;  // the usage line's
  int help_indent;        // how much further the help's column of texts stands than "--version"
};

constexpr char window_arguments[] =
    "[--keys-by-position] [--scale whole|sharp] [--mute] | --help | --version";

const Program programs[] = {
    {DESIGNER_PROGRAM, "designer", window_arguments, 10},  // as "--scale whole|sharp"
    {TRIANGLE_PROGRAM, "triangle", window_arguments, 10},
    {EVOLVE_PROGRAM, "evolve", "[--seed N] [--stats FILE] | --help | --version",
     3},  // "--stats FILE"
};

struct ProgramRun {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

// Runs path as argv0 with arguments, input on standard input, and no display:
// a window cannot open, so a program that gets as far as opening one ends.
ProgramRun run(const char* path, const std::string& argv0,
               const std::vector<std::string>& arguments, const std::string& input = "") {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fputs(input.c_str(), in);
  std::fflush(in);
  std::rewind(in);
  const pid_t child = fork();
  if (child == 0) {
    dup2(fileno(in), 0);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    alarm(60);  // a program that waits all the same does not hang the tests
    std::vector<char*> argv{const_cast<char*>(argv0.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path, argv.data());
    _exit(127);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  std::fclose(in);
  ProgramRun result;
  result.out = read_and_close(out);
  result.err = read_and_close(err);
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return result;
}

ProgramRun run(const Program& program, const std::vector<std::string>& arguments) {
  return run(program.path, program.path, arguments);
}

std::string usage_line(const Program& program) {
  return "usage: " + std::string(program.name) + " " + program.arguments + "\n";
}

}  // namespace

TEST(ProgramArguments, HelpAloneShowsUsageKeysAndManual) {
  for (const Program& program : programs) {
    const ProgramRun result = run(program, {"--help"});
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
    const ProgramRun result = run(program, {"--version"});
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
      const ProgramRun result = run(program, c.arguments);
      const std::string name = program.name;
      EXPECT_EQ(result.status, 2) << name << " " << c.message;
      EXPECT_EQ(result.out, "") << name << " " << c.message;  // nothing ran: no prompt, no message
      EXPECT_EQ(result.err, name + ": " + c.message + "\n" + usage_line(program));
    }
  }
}

TEST(ProgramArguments, WithoutArgumentsTheProgramsRunAsEver) {
  // Without a display the graphical programs get as far as the screen.
  const ProgramRun designer = run(programs[0], {});
  EXPECT_EQ(designer.status, 1);
  EXPECT_EQ(designer.out, "Can't set video mode.  VGA required.");
  const ProgramRun triangle = run(programs[1], {});
  EXPECT_EQ(triangle.status, 1);
  EXPECT_EQ(triangle.out, "");
  for (const ProgramRun* screen_run : {&designer, &triangle}) {
    EXPECT_EQ(screen_run->err.find("usage:"), std::string::npos);
  }
  // The window options start them as well; evolve takes none.
  const ProgramRun with_options =
      run(programs[0], {"--keys-by-position", "--scale=sharp", "--mute"});
  EXPECT_EQ(with_options.status, 1);
  EXPECT_EQ(with_options.out, "Can't set video mode.  VGA required.");
  EXPECT_EQ(run(programs[2], {"--mute"}).status, 2);

  const ProgramRun evolve = run(EVOLVE_PROGRAM, "evolve", {}, "LEN\nQUIT\n");
  EXPECT_EQ(evolve.status, 0);
  EXPECT_EQ(evolve.out, "\nOK\n10\n\nOK\n");
  EXPECT_EQ(evolve.err, "");
}
