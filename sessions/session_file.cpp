// Session files are read line by line, so that a fault is told by its line
// and the quitting key's line can be let go.
#include "sessions/session_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

std::string at_line(size_t line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// Only text as a recording writes it: printable ASCII and line ends.
bool is_text_byte(unsigned char c) { return (c >= 32 && c <= 126) || c == '\n' || c == '\r'; }

}  // namespace

bool read_session_text(std::string_view text, const SessionKind& kind, SessionText& session,
                       std::string& error) {
  session = SessionText{};
  if (text.empty()) return true;
  size_t line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!is_text_byte(c)) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", c);
      error = at_line(line, std::string("binary data (byte ") + code + "), not a session");
      return false;
    }
    if (c == '\n') ++line;
  }
  // A line is written whole or not at all; one that a full disk cut short
  // is left out, the lines before it kept.
  const size_t whole_length = text.rfind('\n') + 1;  // 0 when no line is whole
  if (whole_length < text.size()) {
    if (whole_length == 0 && kind.header.starts_with(text)) {
      session.cut_line = 1;  // the first line, cut: a session not yet begun
      return true;
    }
    if (whole_length > 0) {
      text = text.substr(0, whole_length);
      session.cut_line = line;
    }
  }
  const size_t header_length = kind.header.size();
  if (text.substr(0, header_length) != kind.header ||
      (text.size() > header_length && text[header_length] != '\n' && text[header_length] != '\r')) {
    error = at_line(1, "not a session of " + std::string(kind.owner) +
                           " (it does not start with \"" + std::string(kind.header) + "\")");
    return false;
  }

  // Read whole: every line ends with '\n' now. A fault inside a line is
  // told by that line, one at the end (an <after N> without its key) by the last.
  KeyScriptReader reader(true);
  reader.keys().reserve(line);  // one key a line, as a recording writes them
  const bool read = reader.read(text);
  if (!read || !reader.finish()) {
    const std::string_view before =
        read ? text.substr(0, text.size() - 1)
             : text.substr(0, static_cast<size_t>(reader.error_offset()));
    error = at_line(1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n')),
                    reader.error_reason());
    return false;
  }
  const size_t last_line_start = text.rfind('\n', text.size() - 2) + 1;  // 0: none before
  session.keys = std::move(reader.keys());
  session.kept_length = text.size();
  take_session_design_lines(text, session.design_text);

  std::string_view last_line = text.substr(last_line_start);
  while (!last_line.empty() && (last_line.back() == '\n' || last_line.back() == '\r')) {
    last_line.remove_suffix(1);
  }
  if (last_line != session_quit_line || session.keys.empty()) return true;
  if (reader.keys_on_last_key_line() != 1) {
    session = SessionText{};
    error = at_line(static_cast<size_t>(reader.last_key_line()) + 1,
                    "the key that quit shares its line with other keys");
    return false;
  }
  session.keys.pop_back();
  session.kept_length = static_cast<size_t>(reader.last_key_line_start());
  session.ended_with_quit = true;
  return true;
}

std::string session_design_lines(std::string_view design_text) {
  std::string lines;
  size_t start = 0;
  while (start < design_text.size()) {
    size_t end = design_text.find('\n', start);
    if (end == std::string_view::npos) end = design_text.size();
    std::string_view line = design_text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines += session_design_prefix;
    lines += line;
    lines += '\n';
    start = end + 1;
  }
  return lines;
}

void take_session_design_lines(std::string_view lines, std::string& design_text) {
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string_view::npos) end = lines.size();
    std::string_view line = lines.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with(session_design_prefix)) {
      design_text += line.substr(session_design_prefix.size());
      design_text += '\n';
    }
    start = end + 1;
  }
}
