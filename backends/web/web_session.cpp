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

// The session's own design started, if it has one: "" when it has none or it started.
std::string start_session_design(const SessionText& session, DesignStarter start_design) {
  if (session.design_text.empty()) return "";
  if (start_design == nullptr) return "it starts from a design, which this program has none of";
  std::string design_text;
  return start_design(session.design_text, "its design", &design_text);
}

}  // namespace

std::vector<ScriptKey> start_web_session(const SessionKind& kind, DesignStarter start_design,
                                         std::string* design_text) {
  design_text->clear();
  std::string error;
  if (const std::optional<std::string> design = page_session_text(page_design_opened)) {
    const std::string name = page_session_text(page_design_name).value_or("the design file");
    error = start_design != nullptr ? start_design(*design, name, design_text)
                                    : "this program opens no design";
    if (error.empty()) {
      web_page_session_done(page_design_opened, nullptr);
      web_page_session_keep(
          (std::string(kind.header) + "\n" + session_design_lines(*design_text)).c_str());
      return {};
    }
    web_page_session_done(page_design_opened, error.c_str());  // the kept one goes on
  }
  if (const std::optional<std::string> opened = page_session_text(page_session_opened)) {
    SessionText session;
    // An empty file would start the design afresh, with no session kept.
    if (opened->empty()) {
      error = "an empty file, not a session";
    } else if (read_session_text(*opened, kind, session, error) &&
               (error = start_session_design(session, start_design)).empty()) {
      web_page_session_done(page_session_opened, nullptr);
      // A header cut short is a session not yet begun: it is kept whole.
      web_page_session_keep(session.kept_length > 0 ? opened->substr(0, session.kept_length).c_str()
                                                    : (std::string(kind.header) + "\n").c_str());
      *design_text = std::move(session.design_text);
      return std::move(session.keys);
    }
    web_page_session_done(page_session_opened, error.c_str());  // the kept one goes on
  }
  const std::string kept = page_session_text(page_session_kept).value_or("");
  SessionText session;
  if (!kept.empty() && read_session_text(kept, kind, session, error) &&
      (error = start_session_design(session, start_design)).empty()) {
    // Less the key that quit, if the session ended so.
    if (session.kept_length == kept.size()) {
      web_page_session_keep_given();
    } else {
      web_page_session_keep(kept.substr(0, session.kept_length).c_str());
    }
    *design_text = std::move(session.design_text);
    return std::move(session.keys);
  }
  if (!kept.empty()) web_page_session_done(page_session_kept, error.c_str());
  web_page_session_keep((std::string(kind.header) + "\n").c_str());
  return {};
}

void record_web_session_line(const std::string& line) { web_page_session_append(line.c_str()); }
