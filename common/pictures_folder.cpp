// Finding the pictures folder by reading user-dirs.dirs, which the desktop
// writes in a small fixed form; no shell or helper program is run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/user_folders.h"

namespace {

constexpr std::string_view pictures_key = "XDG_PICTURES_DIR=";
constexpr std::streamsize user_dirs_size_limit = 64 * 1024;  // the real file is a few lines

// The value of one double-quoted word with its escapes undone; nullopt when
// it is not quoted, not closed, is followed by more than a comment, or
// would make the shell substitute something ($, ` unescaped).
std::optional<std::string> unquote(std::string_view text, bool* starts_with_home) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string value;
  size_t i = 1;
  *starts_with_home =
      text.substr(1).starts_with("$HOME") && (text.size() == 6 || text[6] == '/' || text[6] == '"');
  if (*starts_with_home) i = 6;
  for (; i < text.size() && text[i] != '"'; ++i) {
    const char c = text[i];
    if (c == '$' || c == '`') return std::nullopt;
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '"' || next == '\\' || next == '$' || next == '`') {
        value += next;
        ++i;
        continue;
      }
    }
    value += c;
  }
  if (i >= text.size()) return std::nullopt;  // not closed
  const std::string_view rest = text.substr(i + 1);
  const size_t more = rest.find_first_not_of(" \t\r");
  if (more != std::string_view::npos && (more == 0 || rest[more] != '#')) return std::nullopt;
  return value;
}

// The folder one line assigns; nullopt when it assigns one not of the form.
std::optional<std::string> folder_of(std::string_view value, std::string_view home) {
  bool from_home = false;
  const std::optional<std::string> path = unquote(value, &from_home);
  if (!path) return std::nullopt;
  if (from_home) {
    if (home.empty()) return std::nullopt;
    return std::string(home) + *path;
  }
  if (path->empty() || path->front() != '/') return std::nullopt;
  return path;
}

bool is_folder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string current_folder() {
  char buffer[4096] = {};
  if (getcwd(buffer, sizeof buffer) != nullptr) return buffer;
  return ".";
}

// Opened without waiting, so that a FIFO in the file's place cannot hold
// the window up; a file that is not a regular one is ignored, with a note.
std::string read_limited(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    std::fprintf(stderr, "%s: ignored %s (not a regular file)\n", program_invocation_short_name,
                 path.c_str());
    return "";
  }
  std::string text(static_cast<size_t>(user_dirs_size_limit), '\0');
  size_t length = 0;
  while (length < text.size()) {
    const ssize_t n = read(fd, text.data() + length, text.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    length += static_cast<size_t>(n);
  }
  close(fd);
  text.resize(length);
  return text;
}

}  // namespace

std::optional<std::string> pictures_folder_in(std::string_view user_dirs, std::string_view home) {
  std::optional<std::string> folder;
  while (!user_dirs.empty()) {
    const size_t end = user_dirs.find('\n');
    std::string_view line = user_dirs.substr(0, end);
    user_dirs = end == std::string_view::npos ? std::string_view() : user_dirs.substr(end + 1);
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    if (!line.starts_with(pictures_key)) continue;
    folder = folder_of(line.substr(pictures_key.size()), home);
  }
  return folder;
}

std::string pictures_folder() {
  const std::string config = user_config_folder();
  if (!config.empty()) {
    const char* home = std::getenv("HOME");
    const std::optional<std::string> folder =
        pictures_folder_in(read_limited(config + "/user-dirs.dirs"), home != nullptr ? home : "");
    if (folder && is_folder(*folder)) return *folder;
  }
  return current_folder();
}
