// The window options on a program's command line: each as given, together
// or not at all, and everything else refused with status 2 and the usage.
#include "screen/window_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/captured_output.h"

namespace {

// Feeds made-up command lines to read_window_command_line and checks what comes back: the exit
// status, the filled WindowOptions and the text written to descriptor 2. Both tests are tables of
// cases run through read, which starts each case from default options. An accepted line gives no
// status and no text; a refused one gives 2, one message and the usage.
constexpr ProgramTexts texts{
    .name = "designer",
    .arguments = window_arguments,
    .purpose = "A program in a window.",
    .manual = "arboria-designer",
    .options = window_option_table,
};

struct Read {
  std::optional<int> status;
  WindowOptions options;
  std::string error;
};

Read read(std::vector<std::string> arguments) {
  // The name goes in before any pointer is taken, because the insertion moves the strings and
  // would leave argv pointing at the wrong characters.
  arguments.insert(arguments.begin(), "designer");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  Read result;
  result.error = output_of(2, [&] {
    // The count comes from arguments, not from argv with its closing null: for {"--mute"} it is 2,
    // while argv holds three pointers.
    result.status = read_window_command_line(static_cast<int>(arguments.size()), argv.data(), texts,
                                             &result.options);
  });
  return result;
}

TEST(WindowOptions, EachOptionTakesEffectOnlyWhenGiven) {
  struct Case {
    std::vector<std::string> arguments;
    WindowOptions expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{"--keys-by-position"}, {.keys_by_position = true}},
      {{"--scale=whole"}, {.scale = ScaleMode::whole}},
      {{"--scale", "sharp"}, {.scale = ScaleMode::sharp}},
      {{"--mute"}, {.mute = true}},
      {{"--mute", "--scale=sharp", "--keys-by-position"}, {true, ScaleMode::sharp, true}},
      {{"--scale=sharp", "--scale=whole"}, {.scale = ScaleMode::whole}},  // the last counts
  };
  for (const Case& c : cases) {
    const Read r = read(c.arguments);
    EXPECT_EQ(r.status, std::nullopt) << r.error;
    EXPECT_EQ(r.error, "");
    // All three fields are compared in each case, so an option that disturbs another fails too:
    // --mute must leave scale at its default.
    EXPECT_EQ(r.options.keys_by_position, c.expected.keys_by_position);
    EXPECT_EQ(r.options.scale, c.expected.scale);
    EXPECT_EQ(r.options.mute, c.expected.mute);
  }
}

TEST(WindowOptions, AnythingElseIsRefusedWithTheUsage) {
  const std::string usage =
      "usage: designer [--keys-by-position] [--scale whole|sharp] [--mute] | --help | --version\n";
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--scale=smooth"}, "--scale takes whole or sharp, not 'smooth'"},
      {{"--scale="}, "--scale takes whole or sharp, not ''"},
      {{"--scale"}, "option '--scale' needs a value"},
      {{"--mute=1"}, "option '--mute' takes no value"},
      {{"--mute", "x"}, "unknown argument 'x'"},
      {{"--mute", "--"}, "unknown argument '--'"},
      {{"--"}, "unknown argument '--'"},
      {{"--mute", "--help"}, "option '--help' must be the only argument"},
      {{"--loud"}, "unknown option '--loud'"},
  };
  for (const Case& c : cases) {
    const Read r = read(c.arguments);
    EXPECT_EQ(r.status, 2) << c.message;
    // Compared whole, so a second message or a missing usage line fails as well as a wrong
    // wording.
    EXPECT_EQ(r.error, std::string("designer: ") + c.message + "\n" + usage);
  }
}

}  // namespace
