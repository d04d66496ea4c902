// Reading the designer's options; operands and the rest are refused by the
// shared reader.
#include "designer/options.h"

#include <string>

// Turns the command line into DesignerOptions, one argument at a time, and returns a status when
// the program should end, or nothing when it should go on. Each kind of option is handled and left
// with continue, so that what reaches the end of the loop is a choice of session. Rules between
// arguments that may come in either order, such as --name and FILE, are checked after the loop. On
// a refusal the options may be partly filled in.
std::optional<int> read_designer_command_line(int argc, char** argv, const ProgramTexts& texts,
                                              DesignerOptions* options) {
  CommandLine line = start_command_line(argc, argv, texts);
  bool session_given = false;
  for (Argument argument = next_argument(line); argument.kind != ArgumentKind::end;
       argument = next_argument(line)) {
    if (argument.kind == ArgumentKind::stop) return argument.status;
    if (argument.kind == ArgumentKind::operand) {
      if (options->design_file != nullptr) {
        return refuse_command_line(line,
                                   std::string("unexpected argument '") + argument.value + "'");
      }
      options->design_file = argument.value;
      continue;
    }
    if (argument.option == name_option) {
      if (argument.value[0] == '\0') return refuse_command_line(line, "--name is empty");
      options->design_name = argument.value;
      continue;
    }
    if (argument.option == list_designs_option) {
      options->list_designs = true;
      continue;
    }
    // Numbers below window_option_count belong to the shared window options, which have their own
    // reader.
    if (argument.option < window_option_count) {
      if (const auto status = take_window_option(line, argument, &options->window)) return status;
      continue;
    }
    if (argument.option == list_sessions_option) {
      // argc counts the program's name too, so 2 means this option alone, whatever the order.
      if (argc != 2) return refuse_command_line(line, "--list-sessions must be the only argument");
      options->list_sessions = true;
      continue;
    }
    // One flag serves the three options, so giving the same one twice is refused as well.
    if (session_given)
      return refuse_command_line(line, "give one of --session, --resume and --no-session");
    session_given = true;
    if (argument.option == session_option && argument.value[0] == '\0') {
      return refuse_command_line(line, "--session needs a file name");
    }
    options->session.mode = argument.option == session_option  ? SessionRequest::Mode::file
                            : argument.option == resume_option ? SessionRequest::Mode::resume_latest
                                                               : SessionRequest::Mode::none;
    if (argument.option == session_option) options->session.path = argument.value;
    // The value of --resume is optional: without one resume_choice stays as it was, while an empty
    // one is refused.
    if (argument.option == resume_option && argument.value != nullptr) {
      if (argument.value[0] == '\0') {
        return refuse_command_line(line, "--resume takes a number or a session's file name");
      }
      options->resume_choice = argument.value;
    }
  }
  if (options->design_name != nullptr && options->design_file == nullptr) {
    return refuse_command_line(line, "--name needs a design FILE");
  }
  if (options->design_file != nullptr &&
      options->session.mode == SessionRequest::Mode::resume_latest) {
    return refuse_command_line(line, "a design FILE starts a new session: not with --resume");
  }
  // session_given also catches --no-session, which the mode alone would not tell apart as clearly.
  if (options->list_designs && (options->design_file != nullptr || session_given)) {
    return refuse_command_line(line, "--list-designs takes nothing else");
  }
  return std::nullopt;
}
