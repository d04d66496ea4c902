// Reading the window options; the rest of the command line is refused as
// for a program without options.
#include "screen/window_options.h"

#include <cstring>
#include <string>

std::optional<int> read_window_command_line(int argc, char** argv, const ProgramTexts& texts,
                                            WindowOptions* options) {
  CommandLine line = start_command_line(argc, argv, texts);
  for (Argument argument = next_argument(line); argument.kind != ArgumentKind::end;
       argument = next_argument(line)) {
    if (argument.kind == ArgumentKind::stop) return argument.status;
    if (argument.kind == ArgumentKind::operand) {
      return refuse_command_line(line, std::string("unknown argument '") + argument.value + "'");
    }
    switch (argument.option) {
      case keys_by_position_option:
        options->keys_by_position = true;
        break;
      case scale_option:
        if (std::strcmp(argument.value, "whole") == 0) {
          options->scale = ScaleMode::whole;
        } else if (std::strcmp(argument.value, "sharp") == 0) {
          options->scale = ScaleMode::sharp;
        } else {
          return refuse_command_line(
              line, std::string("--scale takes whole or sharp, not '") + argument.value + "'");
        }
        break;
      case mute_option:
        options->mute = true;
        break;
      default:
        break;
    }
  }
  // The "--" that ends options is an argument too many: there are no operands.
  if (line.options_over && optind >= 2 && std::strcmp(argv[optind - 1], "--") == 0) {
    return refuse_command_line(line, "unknown argument '--'");
  }
  return std::nullopt;
}
