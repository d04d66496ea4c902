// The designer's command line: the window's options and the session the
// run records into.
#pragma once
#include <optional>
#include <string>

#include "backends/sdl/window_options.h"
#include "common/command_line.h"
#include "designer/session_kind.h"
#include "sessions/session_store.h"

// In the order of designer_option_table, after the window's own.
enum DesignerOption {
  session_option = window_option_count,
  resume_option,
  no_session_option,
  name_option,
  list_designs_option,
  list_sessions_option,
};

inline constexpr ProgramOption designer_option_table[] = {
    keys_by_position_entry,
    scale_entry,
    mute_entry,
    {"session", "FILE", "continue the session in FILE, or start it there, recording into it"},
    {"resume", "N|FILE",
     "continue the latest session that changed its design, the Nth listed, or FILE", true},
    {"no-session", nullptr, "keep no session of this run"},
    {"name", "NAME", "the design of FILE to open, in a file that holds several"},
    {"list-designs", nullptr, "list the installed designs, which FILE can name by name alone"},
    {"list-sessions", nullptr, "list the kept sessions, newest first, numbered, and exit"},
};

inline constexpr char designer_arguments[] =
    "[FILE.ifs [--name NAME]] [--keys-by-position] [--scale whole|sharp] [--mute] "
    "[--session FILE | --resume [N|FILE] | --no-session] | --list-sessions | --list-designs | "
    "--help | --version";

struct DesignerOptions {
  WindowOptions window;
  // A new session unless told otherwise.
  SessionRequest session{
      .mode = SessionRequest::Mode::new_session, .path = "", .kind = designer_sessions};
  const char* design_file = nullptr;  // FILE: the design to start from, in place of the tree
  const char* design_name = nullptr;  // --name
  bool list_designs = false;          // --list-designs
  // With --resume: what follows it, "" for the latest.
  std::string resume_choice;
  bool list_sessions = false;
};

// Reads a command line of texts (whose options are designer_option_table)
// into *options: nothing when the designer is to start, else the status to
// end with (--help, --version, or a refusal with the usage).
std::optional<int> read_designer_command_line(int argc, char** argv, const ProgramTexts& texts,
                                              DesignerOptions* options);
