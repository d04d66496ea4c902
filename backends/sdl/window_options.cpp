// Reading the window options; operands and the rest are refused by the
// shared reader.
#include "backends/sdl/window_options.h"

#include <cstring>
#include <string>

// Walks the command line argument by argument and turns the window options into fields of
// WindowOptions. An empty optional means carry on; a value is the status to end with, and the
// first one met goes straight up to the caller. Options read before it stay set in *options.
std::optional<int> take_window_option(const CommandLine& line, const Argument& argument,
                                      WindowOptions* options) {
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
        // No word asks for automatic: it holds only while --scale is not given.
        return refuse_command_line(
            line, std::string("--scale takes whole or sharp, not '") + argument.value + "'");
      }
      break;
    case mute_option:
      options->mute = true;
      break;
    // Any other option number is passed over, with *options unchanged.
    default:
      break;
  }
  return std::nullopt;
}

std::optional<int> read_window_command_line(int argc, char** argv, const ProgramTexts& texts,
                                            WindowOptions* options) {
  CommandLine line = start_command_line(argc, argv, texts);
  for (Argument argument = next_argument(line); argument.kind != ArgumentKind::end;
       argument = next_argument(line)) {
    if (argument.kind == ArgumentKind::stop) return argument.status;
    if (const auto status = take_window_option(line, argument, options)) return status;
  }
  return std::nullopt;
}
