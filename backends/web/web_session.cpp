// Session texts come from the page and go back to it: it keeps them in the
// browser's storage and offers them for download.
#include "backends/web/web_session.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "backends/web/web_page.h"
#include "sessions/session_file.h"

namespace {

std::optional<std::string> page_session_text(int32_t which) {
  int32_t length = 0;
  const std::unique_ptr<char, decltype(&std::free)> text(web_page_session_text(which, &length),
                                                         &std::free);
  if (text == nullptr) return std::nullopt;
  return std::string(text.get(), static_cast<size_t>(length));
}

}  // namespace

std::vector<ScriptKey> start_web_session(const SessionKind& kind) {
  std::string error;
  if (const std::optional<std::string> opened = page_session_text(page_session_opened)) {
    SessionText session;
    // An empty file would start the design afresh, with no session kept.
    if (opened->empty()) {
      error = "an empty file, not a session";
    } else if (read_session_text(*opened, kind, session, error)) {
      web_page_session_done(page_session_opened, nullptr);
      // A header cut short is a session not yet begun: it is kept whole.
      web_page_session_keep(session.kept_length > 0
                                ? opened->substr(0, session.kept_length).c_str()
                                : (std::string(kind.header) + "\n").c_str());
      return std::move(session.keys);
    }
    web_page_session_done(page_session_opened, error.c_str());  // the kept one goes on
  }
  const std::string kept = page_session_text(page_session_kept).value_or("");
  SessionText session;
  if (!kept.empty() && read_session_text(kept, kind, session, error)) {
    // Less the key that quit, if the session ended so.
    web_page_session_keep(kept.substr(0, session.kept_length).c_str());
    return std::move(session.keys);
  }
  if (!kept.empty()) web_page_session_done(page_session_kept, error.c_str());
  web_page_session_keep((std::string(kind.header) + "\n").c_str());
  return {};
}

void record_web_session_line(const std::string& line) { web_page_session_append(line.c_str()); }
