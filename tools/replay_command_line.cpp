// replay's options, read with getopt_long, and the programs it can run.
#include "tools/replay_command_line.h"

#include <cstring>
#include <iterator>
#include <string>

#include "designer/designer.h"
#include "triangle/triangle.h"

namespace {

// Reads replay's arguments into a ReplayRequest: the program to run, its keys and the paths for
// the trace and the PNG. read_replay_command_line loops over next_argument, resolves the operand
// through find_program and stores option values as they come. What depends on the whole line, a
// missing program or two outputs on standard output, is checked after the loop.
constexpr ReplayProgram programs[] = {
    {"designer", designer_main},
    {"triangle", triangle_main},
};

// In the order of programs above.
constexpr char program_list[] = "programs: designer triangle\n";

// In the order of the options table below.
enum ReplayOption { keys_option, keys_file_option, trace_option, png_option };

constexpr ProgramOption options[] = {
    {"keys", "TEXT", "the key script to type"},
    {"keys-file", "FILE", "the key script from a file, where # starts a comment line"},
    {"trace", "FILE", "write every screen call, one a line ('-': standard output)"},
    {"png", "FILE", "write the final screen as a PNG ('-': standard output)"},
};
// png_option is 3, so the table must have four rows. The order is not checked, and the switch
// below relies on it.
static_assert(std::size(options) == png_option + 1);

const ReplayProgram* find_program(const char* name) {
  // Iterates by reference because the address of the entry is returned; the table outlives every
  // request that points into it.
  for (const ReplayProgram& p : programs) {
    if (std::strcmp(name, p.name) == 0) return &p;
  }
  return nullptr;
}

}  // namespace

const ProgramTexts replay_texts{
    .name = "replay",
    .arguments = "PROGRAM [--keys TEXT | --keys-file FILE] [--trace FILE] [--png FILE]",
    .usage_notes = program_list,
    .purpose = "Runs designer or triangle, unchanged, on a screen in memory; no display needed.",
    .details =
        "Key scripts: a character types itself; line ends are skipped; named keys are\n"
        "  <Esc> <Tab> <Enter> <Backspace> <Space> <lt> (for <) <Up> <Down> <Left>\n"
        "  <Right> <Ins> <Del> <Home> <End> <PgUp> <PgDn> <F1> ... <F12>, and <N> is\n"
        "  the character of code N (1 to 255); names may be written in any case.\n"
        "  <after N> makes the next key come while the program works, at its N-th\n"
        "  look at the keyboard. The run ends when the program waits for a key and\n"
        "  the script is used up, or when the program ends.\n"
        "With '-' for --trace or --png, what the program itself writes to standard\n"
        "output goes to standard error.\n",
    .manual = "arboria-replay",
    .options = options,
    .takes_operands = true,
};

std::optional<int> read_replay_command_line(CommandLine& line, ReplayRequest& request) {
  // Returns a status as soon as an argument is refused, so the request may then be only partly
  // filled.
  for (Argument argument = next_argument(line); argument.kind != ArgumentKind::end;
       argument = next_argument(line)) {
    if (argument.kind == ArgumentKind::stop) return argument.status;
    if (argument.kind == ArgumentKind::operand) {
      if (request.program != nullptr) {
        const std::string message = std::string("unexpected argument '") + argument.value + "'";
        return refuse_command_line(line, message);
      }
      request.program = find_program(argument.value);
      if (request.program == nullptr) {
        return refuse_command_line(line, std::string("unknown program '") + argument.value + "'");
      }
      continue;
    }
    switch (argument.option) {
      case keys_option:
      case keys_file_option:
        // Both pointers are tested whichever option came, which refuses the two together as well
        // as one given twice.
        if (request.keys != nullptr || request.keys_file != nullptr) {
          return refuse_command_line(line, "give --keys or --keys-file once");
        }
        (argument.option == keys_option ? request.keys : request.keys_file) = argument.value;
        break;
      case trace_option:
        request.trace_path = argument.value;
        break;
      case png_option:
        request.png_path = argument.value;
        break;
    }
  }
  // Only now is it certain that no operand named a program, since it may come after the options.
  if (request.program == nullptr) return refuse_command_line(line, "no program given");
  // Checked here because either option may come first; two files named by ordinary paths are not
  // compared at this point.
  if (is_standard_output(request.trace_path) && is_standard_output(request.png_path)) {
    return refuse_command_line(line, "--trace and --png cannot both be '-'");
  }
  return std::nullopt;
}
