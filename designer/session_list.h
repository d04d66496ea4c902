// The designer's kept sessions as --list-sessions prints them, and the one
// that --resume, --resume N or --resume FILE takes.
#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "designer/session_summary.h"

struct ListedSession {
  std::string name;  // the file's name in the sessions folder
  std::time_t changed = 0;
  SessionSummary summary;
  bool in_use = false;      // another designer records into it
  bool own_design = false;  // it starts from a design of its own, opened from a file
};

// Only sessions that hold a step or start from a design of their own are
// listed, newest first (as given).
std::vector<ListedSession> kept_sessions_only(std::vector<ListedSession> sessions);

// The table, numbered from 1, with the last change in local time:
//   #  last change       keys  parts  vertices  file
//   1  2026-12-20 20:15    12      4         5  session-20261220-201500.keys
std::string session_list_text(const std::vector<ListedSession>& sessions);

// What --resume was given: nothing (the newest kept), a number of the list,
// or a file's name in the folder. Returns the name to resume, or nothing with
// *problem saying why none can be.
std::optional<std::string> session_to_resume(const std::vector<ListedSession>& all,
                                             const std::string& choice, std::string* problem);
