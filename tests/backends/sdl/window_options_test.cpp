// The window options on a program's command line: each as given, together
// or not at all, and everything else refused with status 2 and the usage.
#include "backends/sdl/window_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/options.h"
#include "tests/support/captured_output.h"

namespace {

// Feeds tables of arguments to the window and designer command-line readers and compares the
// status, the options filled in and the error text. The window cases go through one helper that
// builds an argv, collects what is written to descriptor 2 and returns all three results. The
// session cases build their own argv, since they fill a DesignerOptions instead. An empty status
// means the arguments were accepted, 2 that they were refused.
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

// Used by the session test alone; the helper below falls back to the plain window table.
constexpr ProgramTexts designer_texts{
    .name = "designer",
    .arguments = designer_arguments,
    .purpose = "A program in a window that keeps sessions.",
    .manual = "arboria-designer",
    .options = designer_option_table,
};

// Puts the program's name in front as argv[0], so a case lists only what follows it.
Read read(std::vector<std::string> arguments, const ProgramTexts& program_texts = texts) {
  arguments.insert(arguments.begin(), "designer");
  std::vector<char*> argv;
  // The pointers lead into the strings themselves, so arguments must not change from here on; the
  // insert comes first because it moves them.
  for (std::string& a : arguments) argv.push_back(a.data());
  // The null ends argv as it does for main and is not counted: for {"--mute"} argv has three
  // entries and the count passed is 2.
  argv.push_back(nullptr);
  Read result;
  result.error = output_of(2, [&] {
    result.status = read_window_command_line(static_cast<int>(arguments.size()), argv.data(),
                                             program_texts, &result.options);
  });
  return result;
}

TEST(WindowOptions, EachOptionTakesEffectOnlyWhenGiven) {
  // The defaults are what a command line without options must give, so a case names only the
  // fields its arguments change.
  struct Expected {
    bool keys_by_position = false;
    ScaleMode scale = ScaleMode::automatic;
    bool mute = false;
  };
  struct Case {
    std::vector<std::string> arguments;
    Expected expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{"--keys-by-position"}, {.keys_by_position = true}},
      {{"--scale=whole"}, {.scale = ScaleMode::whole}},
      {{"--scale", "sharp"}, {.scale = ScaleMode::sharp}},
      {{"--mute"}, {.mute = true}},
      {{"--mute", "--scale=sharp", "--keys-by-position"},
       {.keys_by_position = true, .scale = ScaleMode::sharp, .mute = true}},
      {{"--scale=sharp", "--scale=whole"}, {.scale = ScaleMode::whole}},  // the last counts
  };
  for (const Case& c : cases) {
    const Read r = read(c.arguments);
    EXPECT_EQ(r.status, std::nullopt) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.keys_by_position, c.expected.keys_by_position);
    EXPECT_EQ(r.options.scale, c.expected.scale);
    EXPECT_EQ(r.options.mute, c.expected.mute);
  }
}

TEST(WindowOptions, AnythingElseIsRefusedWithTheUsage) {
  const std::string usage =
      "usage: designer [--keys-by-position] [--scale whole|sharp] [--mute]\n"
      "       designer -h | --help | -V | --version\n";
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // An empty value and a missing one are told apart: "--scale=" is refused for its value '', a
  // final "--scale" for having none.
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
    // The whole error text must match: one line with the program's name and the reason, then the
    // usage, and nothing after it.
    EXPECT_EQ(r.error, std::string("designer: ") + c.message + "\n" + usage);
  }
}

}  // namespace

TEST(WindowOptions, TheDesignerChoosesItsSessionOnce) {
  using Mode = SessionRequest::Mode;
  struct Case {
    std::vector<std::string> arguments;
    // Compared only when the case is accepted; in the refused rows mode and path merely fill the
    // place.
    Mode mode;
    const char* path;
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {
      {{}, Mode::new_session, "", nullptr},
      {{"--session", "tree.keys"}, Mode::file, "tree.keys", nullptr},
      {{"--session=tree.keys", "--mute"}, Mode::file, "tree.keys", nullptr},
      {{"--resume"}, Mode::resume_latest, "", nullptr},
      {{"--no-session"}, Mode::none, "", nullptr},
      {{"--session="}, Mode::new_session, "", "--session needs a file name"},
      {{"--resume", "--no-session"},
       Mode::new_session,
       "",
       "give one of --session, --resume and --no-session"},
      {{"--resume", "--resume"},
       Mode::new_session,
       "",
       "give one of --session, --resume and --no-session"},
  };
  for (const Case& c : cases) {
    // A copy, because the case is const while argv needs writable strings and the program's name
    // in front.
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "designer");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    DesignerOptions options;
    std::optional<int> status;
    const std::string error = output_of(2, [&] {
      status = read_designer_command_line(static_cast<int>(arguments.size()), argv.data(),
                                          designer_texts, &options);
    });
    if (c.message == nullptr) {
      EXPECT_EQ(status, std::nullopt) << error;
      EXPECT_EQ(options.session.mode, c.mode) << c.arguments.size();
      EXPECT_EQ(options.session.path, c.path);
    } else {
      EXPECT_EQ(status, 2);
      // Only the first line counts here, so the usage can change without touching these cases.
      // Without a newline, substr takes the whole text.
      EXPECT_EQ(error.substr(0, error.find('\n')), std::string("designer: ") + c.message);
    }
  }
  // The triangle's table has no session options.
  EXPECT_EQ(read({"--resume"}).status, 2);
}
