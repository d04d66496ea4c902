// The shared command-line reader in-process, with options of the kind the
// programs take: values after "=" or as the next argument, flags, operands.
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/captured_output.h"

namespace {

// Drives the shared reader with a demo program of four options and compares what it gives as text.
// read_all builds an argv, calls start_command_line once and next_argument until the end or a
// stop, and names an option by its index in this array. The order here is therefore part of the
// expected strings: --session is 0 and --resume is 3. A null value name marks a flag, and a last
// field of true lets the value be left out. The help tests call help_text directly and compare the
// whole text.
constexpr ProgramOption options[] = {
    {"session", "FILE", "record the session into FILE"},
    {"mute", nullptr, "no sound"},
    {"scale", "N", "window scale"},
    {"resume", "N", "go on with session N, or the latest", true},
};

const ProgramTexts texts{
    .name = "demo",
    .arguments = "[--session FILE] [--mute] [--scale N] [WORD...]",
    .usage_notes = "words: any\n",
    .purpose = "A program to read command lines with.",
    .details = "Keys:\n  ESC  quit\n",
    .manual = "demo",
    .options = options,
    .takes_operands = true,
};

// Every argument the reader gives, until the end, as one line of text; a
// stop ends it with the first line the reader wrote to standard error.
std::string read_all(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  // The pointers lead into the strings of arguments, which is taken by value so that they are
  // writable and live until the reading is done.
  for (std::string& a : arguments) argv.push_back(a.data());
  // The closing null is not counted in argc, so an empty list gives argc 0 and a null argv[0].
  argv.push_back(nullptr);
  CommandLine line = start_command_line(static_cast<int>(arguments.size()), argv.data(), texts);
  std::string text;
  bool stopped = false;
  const std::string message = output_of(2, [&] {
    for (Argument a = next_argument(line); a.kind != ArgumentKind::end; a = next_argument(line)) {
      if (a.kind == ArgumentKind::stop) {
        text += "stop " + std::to_string(a.status) + ": ";
        stopped = true;
        // Leaves only the lambda; stopped tells the code after the capture to add the message.
        return;
      }
      text += a.kind == ArgumentKind::option ? "option " + std::to_string(a.option) : "operand";
      text += a.value != nullptr ? std::string(" ") + a.value + "; " : std::string("; ");
    }
  });
  // Keeps the message's first line and drops what follows, such as usage lines; without a newline
  // find gives npos and substr keeps it all.
  return stopped ? text + message.substr(0, message.find('\n')) : text + "end";
}

}  // namespace

TEST(CommandLine, ReadsOptionsAndOperandsInTheirOrder) {
  struct Case {
    std::vector<std::string> arguments;
    const char* read;
  };
  // A unique prefix is enough: --ses can only be --session, while --s also fits --scale. After
  // "--" the rest are operands, even --mute. --session must have a value and takes whatever comes
  // next; --resume, whose value is optional, takes 2 but leaves --mute to be read as an option of
  // its own.
  const Case cases[] = {
      {{"demo"}, "end"},
      {{"demo", "--session", "a.keys", "--mute", "--scale=3"},
       "option 0 a.keys; option 1; option 2 3; end"},
      {{"demo", "x", "--mute", "y"}, "operand x; option 1; operand y; end"},
      {{"demo", "--session", "--mute"}, "option 0 --mute; end"},  // a value may look like an option
      {{"demo", "--ses=-", "--", "--mute", "-"}, "option 0 -; operand --mute; operand -; end"},
      {{"demo", "--mute", "--session"}, "option 1; stop 2: demo: option '--session' needs a value"},
      {{"demo", "--mute=yes"}, "stop 2: demo: option '--mute' takes no value"},
      {{"demo", "--s", "x"}, "stop 2: demo: ambiguous option '--s'"},  // --session or --scale
      {{"demo", "--sc=2", "--bogus"}, "option 2 2; stop 2: demo: unknown option '--bogus'"},
      {{"demo", "--mute", "--help"},
       "option 1; stop 2: demo: option '--help' must be the only argument"},
      {{"demo", "--resume"}, "option 3; end"},  // a value that may be left out
      {{"demo", "--resume", "2", "x"}, "option 3 2; operand x; end"},
      {{"demo", "--resume", "--mute"}, "option 3; option 1; end"},
      {{"demo", "--resume=-1", "-"}, "option 3 -1; operand -; end"},
      {{}, "end"},
  };
  for (const Case& c : cases) {
    // The last case has no arguments, and back() on an empty vector is undefined.
    EXPECT_EQ(read_all(c.arguments), c.read) << (c.arguments.empty() ? "" : c.arguments.back());
  }
}

// The name is the last part of the path in argv[0]; when argc is 0 it falls back to the name in
// texts.
TEST(CommandLine, NamesItselfByTheInvokedName) {
  std::string path = "/usr/bin/arboria-demo";
  char* argv[] = {path.data(), nullptr};
  EXPECT_EQ(start_command_line(1, argv, texts).name, "arboria-demo");
  char* no_argv[] = {nullptr};
  EXPECT_EQ(start_command_line(0, no_argv, texts).name, "demo");
}

TEST(CommandLine, HelpListsTheOptionsInAColumn) {
  // The longest entry sets the column: two spaces, the 14 characters of "--session FILE" and two
  // more spaces make 18 before each text. An optional value stands in brackets, as [N].
  EXPECT_EQ(help_text("demo", texts),
            "usage: demo [--session FILE] [--mute] [--scale N] [WORD...]\n"
            "words: any\n"
            "A program to read command lines with.\n"
            "\n"
            "Keys:\n"
            "  ESC  quit\n"
            "\n"
            "Options:\n"
            "  --session FILE  record the session into FILE\n"
            "  --mute          no sound\n"
            "  --scale N       window scale\n"
            "  --resume [N]    go on with session N, or the latest\n"
            "  -h, --help      show this help and exit\n"
            "  -V, --version   show the version and exit\n"
            "\n"
            "Manual: man demo\n");
}

// GNU tools fit their help in 80 columns: a usage line too long goes on
// under the first option, without splitting a bracketed group, and help and
// version get a line of their own; an option's help goes on in its column.
TEST(CommandLine, UsageAndHelpWrapAt80Columns) {
  constexpr ProgramOption long_options[] = {
      {"output", "FILE",
       "write what the program itself prints to FILE, or with '-' to standard output"},
  };
  const ProgramTexts long_texts{
      .name = "arboria-demo",
      .arguments =
          "PROGRAM [--keys TEXT | --keys-file FILE] [--trace FILE] [--png FILE [--scale "
          "N]] [--output FILE] | --help | --version",
      .purpose = "Demonstrates.",
      .manual = "demo",
      .options = long_options,
  };
  // The first usage line ends at 75 columns. The next group, "[--png FILE [--scale N]]", would
  // bring it to 75 + 1 + 24 = 100, so it moves down whole, inner brackets included, to stand under
  // PROGRAM after 20 spaces. The texts have no details, so that section is left out.
  EXPECT_EQ(help_text("arboria-demo", long_texts),
            "usage: arboria-demo PROGRAM [--keys TEXT | --keys-file FILE] [--trace FILE]\n"
            "                    [--png FILE [--scale N]] [--output FILE]\n"
            "       arboria-demo -h | --help | -V | --version\n"
            "Demonstrates.\n"
            "\n"
            "Options:\n"
            "  --output FILE  write what the program itself prints to FILE, or with '-' to\n"
            "                 standard output\n"
            "  -h, --help     show this help and exit\n"
            "  -V, --version  show the version and exit\n"
            "\n"
            "Manual: man demo\n");
}

// Messages give the long name for -h and -V, but an unknown short option as it was typed.
TEST(CommandLine, ShortHelpAndVersionAreTheLongOnes) {
  EXPECT_EQ(read_all({"demo", "-h", "x"}),
            "stop 2: demo: option '--help' must be the only argument");
  EXPECT_EQ(read_all({"demo", "--mute", "-V"}),
            "option 1; stop 2: demo: option '--version' must be the only argument");
  EXPECT_EQ(read_all({"demo", "-x"}), "stop 2: demo: unknown option '-x'");
}
