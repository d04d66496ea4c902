// Reading the window options; operands and the rest are refused by the
// shared reader.
#include "backends/sdl/window_options.h"

#include <cstring>
#include <string>

std::optional<int> read_window_command_line(int argc, char** argv, const ProgramTexts& texts,
                                            WindowOptions* options) {
  CommandLine line = start_command_line(argc, argv, texts);
  bool session_given = false;
  for (Argument argument = next_argument(line); argument.kind != ArgumentKind::end;
       argument = next_argument(line)) {
    if (argument.kind == ArgumentKind::stop) return argument.status;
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
      case session_option:
      case resume_option:
      case no_session_option:
        if (session_given)
          return refuse_command_line(line, "give one of --session, --resume and --no-session");
        session_given = true;
        if (argument.option == session_option && argument.value[0] == '\0') {
          return refuse_command_line(line, "--session needs a file name");
        }
        options->session.mode = argument.option == session_option ? SessionRequest::Mode::file
                                : argument.option == resume_option
                                    ? SessionRequest::Mode::resume_latest
                                    : SessionRequest::Mode::none;
        if (argument.option == session_option) options->session.path = argument.value;
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}
