// What the window tests read of session files: the text, and its keys as
// one script.
#pragma once
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The keys of a session file as one script, without its comment lines.
inline std::string script_of(const std::string& session) {
  std::istringstream lines(session);
  std::string script;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '#') script += line;
  }
  return script;
}

// The script without its <after N>: the keys alone, in order.
inline std::string keys_alone(std::string script) {
  for (size_t at = script.find("<after "); at != std::string::npos; at = script.find("<after ")) {
    script.erase(at, script.find('>', at) - at + 1);
  }
  return script;
}

// The keys of a script as typed, without the <after N> of those that came
// while the program worked (as on a slow, sanitized build).
inline std::string typed_keys(const std::string& script) {
  static const std::regex after("<after [0-9]+>");
  return std::regex_replace(script, after, "");
}
