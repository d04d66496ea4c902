// Reading a command line with getopt_long: the shared --help and --version,
// the messages for arguments a program does not take, and the help text.
#include "common/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/version.h"

namespace {

// getopt_long's results for the long options, clear of characters and of
// the 1, '?' and ':' it returns itself.
constexpr int help_code = 256;
constexpr int version_code = 257;
constexpr int first_option_code = 258;

// Returned for an operand because the option string starts with '-'; the
// ':' after it makes a missing value come back as ':' rather than '?'. -h
// and -V are --help and --version, as in GNU tools.
constexpr int operand_code = 1;
constexpr char option_string[] = "-:hV";

// Help and usage fit a terminal of 80 columns.
constexpr size_t text_width = 80;

std::string invoked_name(int argc, char** argv, const ProgramTexts& texts) {
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return texts.name;
  const char* slash = std::strrchr(argv[0], '/');
  return slash != nullptr && slash[1] != '\0' ? slash + 1 : argv[0];
}

// The words of a text, split at blanks. In a usage line a bracketed group
// is one word with a "|" in it: "[--scale whole|sharp]".
std::vector<std::string> words_of(std::string_view text, bool groups_whole) {
  std::vector<std::string> words;
  std::string word;
  int depth = 0;
  for (const char c : text) {
    if (groups_whole && c == '[') ++depth;
    if (groups_whole && c == ']') --depth;
    if (c == ' ' && depth == 0) {
      if (!word.empty()) words.push_back(word);
      word.clear();
      continue;
    }
    word += c;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Lines of at most text_width columns, the first starting with lead and
// the others indented as far; a word longer than a line keeps a line.
std::string wrapped(const std::string& lead, const std::vector<std::string>& words) {
  const std::string indent(lead.size(), ' ');
  std::string text = lead;
  size_t column = lead.size();
  bool line_empty = true;
  for (const std::string& word : words) {
    if (!line_empty && column + 1 + word.size() > text_width) {
      text += "\n" + indent;
      column = indent.size();
      line_empty = true;
    }
    if (!line_empty) {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
    line_empty = false;
  }
  return text + "\n";
}

// "usage: NAME ARGUMENTS", wrapped, each other way of calling the program
// ("| --list-designs") and --help with --version on a line of their own.
std::string usage_lines(const std::string& name, const ProgramTexts& texts) {
  std::string arguments = texts.arguments;
  constexpr std::string_view standard = " | --help | --version";
  const bool ends_in_standard = arguments.ends_with(standard);
  if (ends_in_standard) arguments.resize(arguments.size() - standard.size());
  std::string text;
  std::string lead = "usage: " + name + " ";
  std::vector<std::string> words;
  for (const std::string& word : words_of(arguments, true)) {
    if (word != "|") {
      words.push_back(word);
      continue;
    }
    text += wrapped(lead, words);  // a "|" outside brackets: the next way starts
    words.clear();
    lead = "       " + name + " ";
  }
  text += wrapped(lead, words);
  if (ends_in_standard) text += "       " + name + " -h | --help | -V | --version\n";
  if (texts.usage_notes != nullptr) text += texts.usage_notes;
  return text;
}

std::string usage_text(const CommandLine& line) { return usage_lines(line.name, *line.texts); }

// "--name VALUE" as the help lists it; "-h, --help" for the standard ones.
std::string option_form(const ProgramOption& option) {
  std::string form = std::string("--") + option.name;
  if (form == "--help") return "-h, --help";
  if (form == "--version") return "-V, --version";
  if (option.value_name == nullptr) return form;
  return form + (option.value_optional ? std::string(" [") + option.value_name + "]"
                                       : std::string(" ") + option.value_name);
}

const ProgramOption standard_options[] = {
    {"help", nullptr, "show this help and exit"},
    {"version", nullptr, "show the version and exit"},
};

std::string long_name(const CommandLine& line, int code) {
  for (const option& entry : line.long_options) {
    if (entry.name != nullptr && entry.val == code) return std::string("--") + entry.name;
  }
  return "?";
}

// The option as typed, without a value given with "=".
std::string typed_option(const char* argument) {
  const char* equals = std::strchr(argument, '=');
  return equals != nullptr ? std::string(argument, equals) : std::string(argument);
}

// What getopt_long stopped at when it returned '?'.
std::string bad_option_message(const CommandLine& line) {
  if (optopt >= help_code) {  // a value given to an option that takes none
    return "option '" + long_name(line, optopt) + "' takes no value";
  }
  if (optopt != 0) return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  const int index = std::clamp(optind - 1, 0, line.argc - 1);
  const std::string typed = typed_option(line.argv[index]);
  const std::string prefix = typed.substr(std::min<size_t>(2, typed.size()));
  const auto is_completion = [&](const option& entry) {
    return entry.name != nullptr && !prefix.empty() &&
           std::strncmp(entry.name, prefix.c_str(), prefix.size()) == 0;
  };
  const auto matches =
      std::count_if(line.long_options.begin(), line.long_options.end(), is_completion);
  return (matches > 1 ? "ambiguous option '" : "unknown option '") + typed + "'";
}

// --help or --version: answered alone, refused among other arguments.
Argument answer(const CommandLine& line, int code) {
  if (line.argc != 2) {
    const std::string message = "option '" + long_name(line, code) + "' must be the only argument";
    return {ArgumentKind::stop, -1, nullptr, refuse_command_line(line, message)};
  }
  const std::string text =
      code == help_code ? help_text(line.name, *line.texts) : version_text(line.name);
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", line.name.c_str(),
                 std::strerror(errno));
    return {ArgumentKind::stop, -1, nullptr, 1};
  }
  return {ArgumentKind::stop, -1, nullptr, 0};
}

Argument read_option(CommandLine& line, int code) {
  if (code == 'h') code = help_code;
  if (code == 'V') code = version_code;
  if (code == operand_code) return {ArgumentKind::operand, -1, optarg, 0};
  if (code == help_code || code == version_code) return answer(line, code);
  if (code >= first_option_code) {
    const int index = code - first_option_code;
    const char* value = optarg;
    // getopt_long takes an optional value only after '='; one apart is the
    // next argument, unless that is an option.
    if (value == nullptr && line.texts->options[static_cast<size_t>(index)].value_optional &&
        optind < line.argc && line.argv[optind][0] != '-') {
      value = line.argv[optind++];
    }
    return {ArgumentKind::option, index, value, 0};
  }
  const std::string message = code == ':' ? "option '" + long_name(line, optopt) + "' needs a value"
                                          : bad_option_message(line);
  return {ArgumentKind::stop, -1, nullptr, refuse_command_line(line, message)};
}

// An argument that is no option, for a program that takes none.
Argument refuse_operand(const CommandLine& line, const char* text) {
  return {ArgumentKind::stop, -1, nullptr,
          refuse_command_line(line, std::string("unknown argument '") + text + "'")};
}

}  // namespace

CommandLine start_command_line(int argc, char** argv, const ProgramTexts& texts) {
  CommandLine line;
  line.argc = argc;
  line.argv = argv;
  line.texts = &texts;
  line.name = invoked_name(argc, argv, texts);
  for (size_t i = 0; i < texts.options.size(); ++i) {
    const ProgramOption& o = texts.options[i];
    const int takes = o.value_name == nullptr ? no_argument
                      : o.value_optional      ? optional_argument
                                              : required_argument;
    line.long_options.push_back({o.name, takes, nullptr, first_option_code + static_cast<int>(i)});
  }
  line.long_options.push_back({"help", no_argument, nullptr, help_code});
  line.long_options.push_back({"version", no_argument, nullptr, version_code});
  line.long_options.push_back({nullptr, 0, nullptr, 0});
  optind = 0;  // getopt starts afresh on every command line
  opterr = 0;  // the messages are ours
  return line;
}

Argument next_argument(CommandLine& line) {
  if (line.argc < 2) return {};
  if (!line.options_over) {
    const int before = std::max(optind, 1);  // optind 0 starts getopt at argument 1
    const int code =
        getopt_long(line.argc, line.argv, option_string, line.long_options.data(), nullptr);
    if (code != -1) {
      if (code == operand_code && !line.texts->takes_operands) return refuse_operand(line, optarg);
      return read_option(line, code);
    }
    line.options_over = true;
    // getopt_long stepped over a "--" that ends the options.
    const bool ended_by_dashes = optind == before + 1 && std::strcmp(line.argv[before], "--") == 0;
    if (ended_by_dashes && !line.texts->takes_operands) return refuse_operand(line, "--");
  }
  if (optind >= line.argc) return {};
  if (!line.texts->takes_operands) return refuse_operand(line, line.argv[optind]);
  return {ArgumentKind::operand, -1, line.argv[optind++], 0};
}

int refuse_command_line(const CommandLine& line, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n%s", line.name.c_str(), message.c_str(), usage_text(line).c_str());
  return command_line_status;
}

std::string help_text(const std::string& name, const ProgramTexts& texts) {
  std::vector<ProgramOption> options(texts.options.begin(), texts.options.end());
  options.insert(options.end(), std::begin(standard_options), std::end(standard_options));
  size_t width = 0;
  for (const ProgramOption& o : options) width = std::max(width, option_form(o).size());

  std::string text = usage_lines(name, texts);
  text += std::string(texts.purpose) + "\n\n";
  if (texts.details != nullptr) text += std::string(texts.details) + "\n";
  text += "Options:\n";
  for (const ProgramOption& o : options) {
    const std::string form = option_form(o);
    const std::string lead = "  " + form + std::string(width - form.size() + 2, ' ');
    text += wrapped(lead, words_of(o.help, false));
  }
  text += std::string("\nManual: man ") + texts.manual + "\n";
  return text;
}

std::string version_text(const std::string& name) { return name + " " + arboria_version + "\n"; }
