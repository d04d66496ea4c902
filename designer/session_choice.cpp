// The sessions folder read and each session's keys run on the headless
// backend, with standard output held back: a session's beeps and farewell
// are not the list's.
#include "designer/session_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <vector>

#include "common/command_line.h"  // command_line_status
#include "designer/designer.h"
#include "designer/session_kind.h"
#include "designer/session_list.h"
#include "designer/session_summary.h"
#include "ifs/design_file_open.h"

namespace {

// What the sessions that can be resumed made, newest first; those that
// cannot are said on standard error when tell is set. With enough_kept, the
// reading stops once that many sessions with a step are found.
std::vector<ListedSession> listed_sessions(bool tell, size_t enough_kept = SIZE_MAX) {
  std::vector<ListedSession> listed;
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && nowhere >= 0) dup2(nowhere, STDOUT_FILENO);
  size_t kept = 0;
  for (StoredSession& stored : stored_sessions(designer_sessions)) {
    if (!stored.problem.empty()) {
      if (tell) {
        std::fprintf(stderr, "%s: %s is left out: %s\n", program_invocation_short_name,
                     stored.name.c_str(), stored.problem.c_str());
      }
      continue;
    }
    // A session's own design is where its keys start.
    reset_designer();
    if (!stored.design_text.empty()) {
      const std::string problem = start_with_session_design(stored.design_text, stored.name);
      if (!problem.empty()) {
        if (tell) {
          std::fprintf(stderr, "%s: %s is left out: %s\n", program_invocation_short_name,
                       stored.name.c_str(), problem.c_str());
        }
        continue;
      }
    }
    ListedSession session{stored.name, stored.changed, summarize_started_session(stored.keys),
                          stored.in_use, !stored.design_text.empty()};
    listed.push_back(session);
    if ((session.summary.steps > 0 || session.own_design) && ++kept >= enough_kept) break;
  }
  std::fflush(stdout);
  if (saved >= 0 && nowhere >= 0) dup2(saved, STDOUT_FILENO);
  if (saved >= 0) close(saved);
  if (nowhere >= 0) close(nowhere);
  reset_designer();  // the runs above leave their designs behind
  return listed;
}

std::string folder_name() {
  const std::string folder = sessions_folder();
  return folder.empty() ? std::string("the state folder (HOME is not set)") : folder;
}

}  // namespace

int print_session_list() {
  const std::vector<ListedSession> kept = kept_sessions_only(listed_sessions(true));
  if (kept.empty()) {
    std::printf("No session is kept in %s.\n", folder_name().c_str());
  } else {
    std::fputs(session_list_text(kept).c_str(), stdout);
  }
  if (std::fflush(stdout) != 0) return 1;
  return 0;
}

std::optional<int> choose_session_to_resume(const std::string& choice, SessionRequest* request) {
  size_t enough = SIZE_MAX;
  if (choice.empty()) enough = 1;
  if (!choice.empty() && choice.size() < 7 &&
      choice.find_first_not_of("0123456789") == std::string::npos) {
    enough = std::stoul(choice);
  }
  std::string problem;
  const std::optional<std::string> name =
      session_to_resume(listed_sessions(false, enough), choice, &problem);
  if (!name) {
    std::fprintf(stderr, "%s: %s in %s\n", program_invocation_short_name, problem.c_str(),
                 folder_name().c_str());
    return command_line_status;
  }
  request->mode = SessionRequest::Mode::resume_named;
  request->path = *name;
  return std::nullopt;
}
