// designer, triangle and evolve as started from a shell: --help and
// --version alone, every other argument refused before the program starts,
// and no arguments as ever.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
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
  const char* usage;  // the usage lines, within 80 columns
  int help_indent;    // how much further the help's column of texts stands than "-V, --version"
};

constexpr char designer_usage[] =
    "usage: designer [FILE.ifs [--name NAME]] [--keys-by-position]\n"
    "                [--scale whole|sharp] [--mute]\n"
    "                [--session FILE | --resume [N|FILE] | --no-session]\n"
    "       designer --list-sessions\n"
    "       designer --list-designs\n"
    "       designer -h | --help | -V | --version\n";

constexpr char triangle_usage[] =
    "usage: triangle [--keys-by-position] [--scale whole|sharp] [--mute]\n"
    "       triangle -h | --help | -V | --version\n";

constexpr char evolve_usage[] =
    "usage: evolve [--seed N] [--stats FILE]\n"
    "       evolve -h | --help | -V | --version\n";

const Program programs[] = {
    {DESIGNER_PROGRAM, "designer", designer_usage, 6},  // as "--scale whole|sharp"
    {TRIANGLE_PROGRAM, "triangle", triangle_usage, 6},
    {EVOLVE_PROGRAM, "evolve", evolve_usage, 0},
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

std::string usage_line(const Program& program) { return program.usage; }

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
    EXPECT_TRUE(result.out.ends_with("\n  -h, --help     " + column + "show this help and exit\n" +
                                     "  -V, --version  " + column + "show the version and exit\n" +
                                     "\nManual: man arboria-" + name + "\n"))
        << result.out;
    EXPECT_EQ(run(program, {"-h"}).out, result.out) << name;
    const ChildRun version = run(program, {"-V"});
    EXPECT_EQ(version.status, 0) << name;
    EXPECT_EQ(version.out, name + " " + arboria_version + "\n");
  }
  // Each tells of its own keys or commands.
  EXPECT_NE(run(programs[0], {"--help"}).out.find("  ESC  Quit\n"), std::string::npos);
  EXPECT_NE(run(programs[1], {"--help"}).out.find("any key"), std::string::npos);
  EXPECT_NE(run(programs[2], {"--help"}).out.find("  GO [N] "), std::string::npos);
}

TEST(ProgramArguments, VersionGivesInvokedNameAndVersion) {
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
    bool operand = false;  // designer takes it as its design FILE
  };
  const Case cases[] = {
      {{"x"}, "unknown argument 'x'", true},
      {{"x", "--help"}, "unknown argument 'x'", true},
      {{"--help", "x"}, "option '--help' must be the only argument"},
      {{"--version", "--version"}, "option '--version' must be the only argument"},
      {{"--version=2"}, "option '--version' takes no value"},
      {{"--colour", "5"}, "unknown option '--colour'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--"}, "unknown argument '--'", true},
      {{"-"}, "unknown argument '-'", true},
      {{""}, "unknown argument ''", true},
  };
  for (const Program& program : programs) {
    for (const Case& c : cases) {
      if (c.operand && program.path == programs[0].path) continue;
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
TEST(ProgramArguments, TestedProgramsKeepToATemporaryHome) {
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

namespace {

// A folder of the test's own under the temporary folder, with files written into it.
struct DesignFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("designs-" + std::to_string(getpid()));
  DesignFolder() { std::filesystem::create_directories(path); }
  ~DesignFolder() { std::filesystem::remove_all(path); }
  std::string write(const std::string& name, const std::string& text) const {
    const std::string file = (path / name).string();
    FILE* out = std::fopen(file.c_str(), "w");
    std::fputs(text.c_str(), out);
    std::fclose(out);
    return file;
  }
};

std::string maps(const std::string& name, int n) {
  std::string text = name + " {\n";
  for (int i = 0; i < n; ++i) text += " 0.5 0 0 0.5 " + std::to_string(i) + " 0 1\n";
  return text + "}\n";
}

}  // namespace

// The designer's design FILE: refused before anything starts, in one line
// that names the file and the line, or with the usage for a command line
// that cannot be run.
TEST(ProgramArguments, DesignerRefusesADesignFileItCannotOpen) {
  const DesignFolder folder;
  const std::string big = folder.write("big.ifs", maps("big", 23));
  const std::string space = folder.write("space.ifs", "space {\n 1 0 0 0 1 0 0 0 1 0 0 0 1\n}\n");
  const std::string huge = folder.write("huge.ifs", "a {\n 0.5 0 0 0.5 1e999 0 1\n}\n");
  const std::string both = folder.write("both.ifs", maps("flat", 2) + maps("square", 4));
  const struct {
    std::vector<std::string> arguments;
    std::string message;
    bool usage = false;
  } cases[] = {
      {{big}, big + ":1: the designer holds at most 19 parts; " + big + " has 23 maps"},
      {{space}, space + ":2: three-dimensional maps (13 numbers) are not supported"},
      {{huge}, huge + ":2: the number '1e999' is not finite"},
      {{both, "--name", "round"}, both + ": no design named 'round' (it holds flat, square)"},
      {{folder.path.string() + "/none.ifs"},
       "cannot read " + folder.path.string() + "/none.ifs: No such file or directory"},
      {{"no-such-design"}, "cannot read no-such-design: No such file or directory"},
      {{both, both}, "unexpected argument '" + both + "'", true},
      {{"--name", "flat"}, "--name needs a design FILE", true},
      {{both, "--resume"}, "a design FILE starts a new session: not with --resume", true},
      {{"--list-designs", both}, "--list-designs takes nothing else", true},
  };
  for (const auto& c : cases) {
    const ChildRun result = run(programs[0], c.arguments);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_EQ(result.err,
              "designer: " + c.message + "\n" + (c.usage ? usage_line(programs[0]) : ""));
  }
}

// A design that opens gets as far as the screen, saying what it chose; a
// bare name is an installed design, and --list-designs lists them.
TEST(ProgramArguments, DesignerOpensAFileOrAnInstalledOne) {
  const DesignFolder folder;
  const std::string both = folder.write("both.ifs", maps("flat", 2) + maps("square", 4));
  const ChildRun opened = run(programs[0], {both, "--name", "square"});
  EXPECT_EQ(opened.status, 1);
  EXPECT_EQ(opened.out, "Can't set video mode.  VGA required.");
  EXPECT_TRUE(opened.err.starts_with("designer: " + both +
                                     " holds more designs than 'square', which --name chooses: "
                                     "flat\ndesigner: no display found"))
      << opened.err;
  const ChildRun fern = run(programs[0], {"fern"});
  EXPECT_EQ(fern.status, 1);
  EXPECT_NE(fern.err.find("design 'fern': map 1's x axis has no length: its part keeps the "
                          "smallest size, 0.00002\n"),
            std::string::npos)
      << fern.err;
  const ChildRun list = run(programs[0], {"--list-designs"});
  EXPECT_EQ(list.status, 0);
  EXPECT_TRUE(list.out.starts_with("cantor-dust\ncrystal\nfern\n")) << list.out;
}
