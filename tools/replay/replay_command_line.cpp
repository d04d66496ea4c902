// replay's options, read with getopt_long, and the programs it can run.
#include "tools/replay/replay_command_line.h"

#include <cstring>
#include <iterator>
#include <string>

#include "designer/designer.h"
#include "ifs/ifs_writer.h"
#include "triangle/triangle.h"

namespace {

// Turns replay's arguments into a ReplayRequest, or into an exit status when the run must not go
// on. read_replay_command_line takes arguments one at a time from next_argument, looks the operand
// up in the programs table and stores option values in the request. Checks that involve several
// options wait until the loop has ended, because options may come in any order. export_name works
// later, on a filled request, to choose the exported design's name.
constexpr ReplayProgram programs[] = {
    {"designer", designer_main, true},
    {"triangle", triangle_main, false},
};

// In the order of programs above.
constexpr char program_list[] = "programs: designer triangle\n";

// In the order of the options table below.
enum ReplayOption {
  keys_option,
  keys_file_option,
  trace_option,
  png_option,
  scale_option,
  export_option,
  name_option,
  output_option,
  design_option,
};

// A row's position is the number that the switch in read_replay_command_line tests, so a new row
// needs an enumerator at the same place and a case of its own.
constexpr ProgramOption options[] = {
    {"keys", "TEXT", "the key script to type"},
    {"keys-file", "FILE", "the key script from a file, where # starts a comment line"},
    {"trace", "FILE", "write every screen call, one a line ('-': standard output)"},
    {"png", "FILE", "write the final screen as a PNG ('-': standard output)"},
    {"scale", "N", "make each pixel of the PNG N x N pixels, N from 1 to 16"},
    {"export-ifs", "FILE", "write designer's design as an IFS file ('-': standard output)"},
    {"name", "NAME",
     "the design of --design's file to open, and its name in the --export-ifs file"},
    {"output", "FILE", "write what the program itself prints to FILE ('-': standard output)"},
    {"design", "FILE", "start designer with a design of an IFS file, or an installed one's name"},
};
// design_option is 8, so nine rows are required, and a row added without an enumerator does not
// compile. Only the count is compared: two swapped rows would still build and send values to the
// wrong fields.
static_assert(std::size(options) == design_option + 1);

// The help text of --scale and the two-digit limit in parse_scale are written for this value, so a
// change here has to reach both.
constexpr int largest_scale = 16;

// 1 to largest_scale in decimal digits, else 0.
int parse_scale(const char* text) {
  const size_t length = std::strlen(text);
  // Two digits keep value at 99 or less, so the sum below cannot overflow. "016" is refused for
  // its length, although its value would fit.
  if (length == 0 || length > 2) return 0;
  int value = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
  }
  // "16" goes from 1 to 16 and is accepted, "17" gives 0, and "0" comes out as 0 by itself, which
  // the caller takes as a refusal too.
  return value <= largest_scale ? value : 0;
}

struct OutputOption {
  const char* option;
  // A pointer to member: it picks a field without a request at hand, and is applied to one with
  // request.*path.
  const char* ReplayRequest::*path;
};

// An output option that accepts '-' needs a row here, or its clash with the others goes unnoticed.
constexpr OutputOption output_options[] = {
    {"--trace", &ReplayRequest::trace_path},
    {"--png", &ReplayRequest::png_path},
    {"--export-ifs", &ReplayRequest::export_path},
    {"--output", &ReplayRequest::output_path},
};

// Standard output can take one output only.
std::optional<std::string> two_on_standard_output(const ReplayRequest& request) {
  for (size_t i = 0; i < std::size(output_options); ++i) {
    // Starting at i + 1 compares each pair once, six pairs for four rows, and no option with
    // itself.
    for (size_t j = i + 1; j < std::size(output_options); ++j) {
      // An output that was not asked for has a null path, which is_standard_output answers with
      // false.
      if (is_standard_output(request.*output_options[i].path) &&
          is_standard_output(request.*output_options[j].path)) {
        return std::string(output_options[i].option) + " and " + output_options[j].option +
               " cannot both be '-'";
      }
    }
  }
  return std::nullopt;
}

// What the options ask that cannot be done together, or nothing.
std::optional<std::string> unfit_request(const ReplayRequest& request, bool scale_given) {
  // The first check that fails gives the message. The checks below dereference request.program, so
  // the caller must have ruled out null before.
  if (const auto message = two_on_standard_output(request)) return message;
  if (request.export_path != nullptr && !request.program->has_design) {
    return std::string("--export-ifs needs designer: ") + request.program->name +
           " has no design to export";
  }
  if (request.design_path != nullptr && !request.program->has_design) {
    return std::string("--design needs designer: ") + request.program->name +
           " has no design to start from";
  }
  if (request.name != nullptr && request.export_path == nullptr && request.design_path == nullptr) {
    return "--name needs --export-ifs or --design";
  }
  // request.scale cannot tell this: it is 1 by default and also after "--scale 1".
  if (scale_given && request.png_path == nullptr) return "--scale needs --png";
  return std::nullopt;
}

const ReplayProgram* find_program(const char* name) {
  // The reference matters: the address returned must be that of the table's entry, which lasts for
  // the whole run, not of a copy local to the loop.
  for (const ReplayProgram& p : programs) {
    if (std::strcmp(name, p.name) == 0) return &p;
  }
  return nullptr;
}

}  // namespace

const ProgramTexts replay_texts{
    .name = "replay",
    .arguments =
        "PROGRAM [--design FILE] [--keys TEXT | --keys-file FILE] [--trace FILE] "
        "[--png FILE [--scale N]] [--export-ifs FILE] [--name NAME] [--output FILE] | --help | "
        "--version",
    .usage_notes = program_list,
    .purpose = "Runs designer or triangle, unchanged, on a screen in memory; no display needed.",
    .details =
        "Key scripts: a character types itself; line ends are skipped; named keys are\n"
        "  <Esc> <Tab> <Enter> <Backspace> <Space> <lt> (for <) <Up> <Down> <Left>\n"
        "  <Right> <Ins> <Del> <Home> <End> <PgUp> <PgDn> <F1> ... <F12>; <N> is\n"
        "  the character of code N and <Scan N> the extended key of scan code N\n"
        "  (1 to 255); names may be written in any case.\n"
        "  <after N> makes the next key come while the program works, at its N-th\n"
        "  look at the keyboard. The run ends when the program waits for a key and\n"
        "  the script is used up, or when the program ends.\n"
        "What the program itself writes to standard output (the beep's BEL,\n"
        "  designer's \"Seeyalater!\") is dropped, unless --output keeps it.\n"
        "'-' names standard output, for one of the outputs at most.\n"
        "--export-ifs writes designer's design as it is at the end of the run, named\n"
        "  NAME or after the file (the keys file with '-', else \"design\").\n"
        "--design starts designer with a design of an IFS file in place of its tree:\n"
        "  one it exported comes back as it was, any other is fitted to the editing\n"
        "  area; FILE may be an installed design's name alone, such as fern.\n",
    .manual = "arboria-replay",
    .options = options,
    .takes_operands = true,
};

std::optional<int> read_replay_command_line(CommandLine& line, ReplayRequest& request) {
  bool scale_given = false;
  // next_argument stands in the loop's step as well, so the continue after an operand still moves
  // on to the next argument.
  for (Argument argument = next_argument(line); argument.kind != ArgumentKind::end;
       argument = next_argument(line)) {
    if (argument.kind == ArgumentKind::stop) return argument.status;
    if (argument.kind == ArgumentKind::operand) {
      // One operand is allowed, the program; a second is refused even when it repeats the same
      // name.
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
        // Tests the pointers, not the texts, so an empty --keys still counts as given. Refuses
        // both options together and either one twice.
        if (request.keys != nullptr || request.keys_file != nullptr) {
          return refuse_command_line(line, "give --keys or --keys-file once");
        }
        (argument.option == keys_option ? request.keys : request.keys_file) = argument.value;
        break;
      case trace_option:
        // The pointer is stored without copying the text, so the argument must outlive the
        // request. When the option is repeated, the last value wins.
        request.trace_path = argument.value;
        break;
      case png_option:
        request.png_path = argument.value;
        break;
      case scale_option:
        request.scale = parse_scale(argument.value);
        if (request.scale == 0) {
          return refuse_command_line(line, std::string("--scale takes a whole number from 1 to ") +
                                               std::to_string(largest_scale) + ", not '" +
                                               argument.value + "'");
        }
        scale_given = true;
        break;
      case export_option:
        request.export_path = argument.value;
        break;
      case output_option:
        request.output_path = argument.value;
        break;
      case design_option:
        request.design_path = argument.value;
        break;
      case name_option:
        // Tested ahead of is_design_name so that an empty name gets a message of its own.
        if (argument.value[0] == '\0') return refuse_command_line(line, "--name is empty");
        if (!is_design_name(argument.value)) {
          return refuse_command_line(
              line,
              "--name must be one word, with no white space, '{', '}', ';' or control character");
        }
        request.name = argument.value;
        break;
    }
  }
  // Has to wait for the end of the loop, as the program may follow the options, and has to come
  // before unfit_request, which reads request.program.
  if (request.program == nullptr) return refuse_command_line(line, "no program given");
  if (const auto message = unfit_request(request, scale_given)) {
    return refuse_command_line(line, *message);
  }
  return std::nullopt;
}

std::string export_name(const ReplayRequest& request) {
  if (request.name != nullptr) return request.name;
  std::string name;
  // '-' gives no file name to derive from, so the keys file is tried then, as it is when there is
  // no export path. With a real export path the keys file is not consulted, even if the derived
  // name is empty.
  if (request.export_path != nullptr && !is_standard_output(request.export_path)) {
    name = design_name_from_path(request.export_path);
  } else if (request.keys_file != nullptr) {
    name = design_name_from_path(request.keys_file);
  }
  return name.empty() ? "design" : name;
}
