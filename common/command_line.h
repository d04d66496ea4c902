// The command line every program shares: --help and --version, answered when
// either is the only argument, a program's own options through getopt_long,
// and one clear message for whatever a program does not take.
#pragma once
#include <getopt.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

// One option of a program besides --help and --version.
struct ProgramOption {
  const char* name = nullptr;        // "trace" for --trace
  const char* value_name = nullptr;  // "FILE"; nullptr when the option takes no value
  const char* help = nullptr;        // its line in --help
  // The value may be left out: "--name", "--name VALUE" or "--name=VALUE",
  // where a VALUE apart must not start with '-'.
  bool value_optional = false;
};

// What a program says about itself.
struct ProgramTexts {
  const char* name = nullptr;         // used when the invoked name is unknown
  const char* arguments = nullptr;    // what follows the name on the usage line
  const char* usage_notes = nullptr;  // lines after the usage line, or nullptr
  const char* purpose = nullptr;      // one line on what the program is
  const char* details = nullptr;      // the keys or commands in brief, lines ending in '\n'
  const char* manual = nullptr;       // the manual page, "arboria-designer"
  std::span<const ProgramOption> options = {};
  bool takes_operands = false;  // false: an operand, or a "--" ending the options, is refused
};

// The command line being read, one argument at a time.
struct CommandLine {
  int argc = 0;
  char** argv = nullptr;
  const ProgramTexts* texts = nullptr;
  std::string name;                  // the invoked name, for messages
  std::vector<option> long_options;  // getopt_long's table, ended by a zero entry
  bool options_over = false;         // past a "--": the rest are operands
};

enum class ArgumentKind {
  option,   // one of texts.options, with its value
  operand,  // an argument that is no option
  end,      // nothing more: the program goes on
  stop,     // --help, --version or a refused argument: end with status
};

struct Argument {
  ArgumentKind kind = ArgumentKind::end;
  int option = -1;              // index into texts.options
  const char* value = nullptr;  // the option's value, or the operand
  int status = 0;
};

// The exit status for a command line that is refused.
inline constexpr int command_line_status = 2;

CommandLine start_command_line(int argc, char** argv, const ProgramTexts& texts);

// The next argument. Answers --help and --version itself (status 0) when one
// of them is the only argument, and refuses an option the program does not
// take, a missing or unwanted value, and --help or --version among other
// arguments, with a message and the usage on standard error.
Argument next_argument(CommandLine& line);

// Writes "name: message" and the usage to standard error; returns
// command_line_status.
int refuse_command_line(const CommandLine& line, const std::string& message);

// The help and version texts as --help and --version print them.
std::string help_text(const std::string& name, const ProgramTexts& texts);
std::string version_text(const std::string& name);
