// Sessions numbered as the list shows them.
#include "designer/session_list.h"

#include <algorithm>
#include <cstdio>

namespace {

// All digits, and not too many to be a number of the list.
bool is_number(const std::string& text) {
  // The six-digit limit also keeps std::stoul in session_to_resume within range; a longer run of
  // digits such as "1234567" is looked up as a file name instead.
  return !text.empty() && text.size() <= 6 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<ListedSession> kept_sessions_only(std::vector<ListedSession> sessions) {
  // Erasing keeps the order of the rest, so the newest stays first and a row's number is its index
  // plus 1.
  std::erase_if(sessions,
                [](const ListedSession& s) { return s.summary.steps == 0 && !s.own_design; });
  return sessions;
}

std::string session_list_text(const std::vector<ListedSession>& sessions) {
  std::string text = "  #  last change        keys  parts  vertices  file\n";
  int number = 0;
  for (const ListedSession& s : sessions) {
    std::tm local{};
    localtime_r(&s.changed, &local);
    char when[32] = {};
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    char line[128] = {};
    // The name is appended outside this fixed buffer, so its length can't cut the row short.
    std::snprintf(line, sizeof line, "%3d  %-16s %6zu  %5d  %8d  ", ++number, when, s.summary.keys,
                  s.summary.parts, s.summary.points);
    text += line + s.name + (s.in_use ? "  (in use)" : "") + "\n";
  }
  return text;
}

std::optional<std::string> session_to_resume(const std::vector<ListedSession>& all,
                                             const std::string& choice, std::string* problem) {
  // The same filter as for the printed table, so that a number means the same session in both.
  const std::vector<ListedSession> kept = kept_sessions_only(all);
  if (choice.empty()) {
    if (!kept.empty()) return kept.front().name;
    *problem = all.empty() ? "no session is kept" : "no kept session changed the design";
    return std::nullopt;
  }
  if (is_number(choice)) {
    const size_t number = std::stoul(choice);
    // With three kept sessions "3" takes kept[2], while "0" and "4" end in the message below.
    if (number >= 1 && number <= kept.size()) return kept[number - 1].name;
    *problem = "there is no session " + choice + " (--list-sessions lists " +
               std::to_string(kept.size()) + ")";
    return std::nullopt;
  }
  // Searches the unfiltered list: a session that changed nothing has no number but can still be
  // named.
  for (const ListedSession& s : all) {
    if (s.name == choice) return s.name;
  }
  *problem = "there is no session " + choice +
             " (--resume takes a number or a file name from --list-sessions; "
             "--session FILE takes any file)";
  return std::nullopt;
}
