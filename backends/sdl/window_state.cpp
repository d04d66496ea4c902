// The window state file: a small INI file read strictly, so that a file
// damaged by hand or by a crash is noticed rather than half believed.
#include "backends/sdl/window_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "common/user_folders.h"
#include "screen/memory_screen.h"

namespace {

// Reads, checks and writes window places kept as INI text, one section to a name, and decides
// where a window opens again. Reading runs from read_window_states through parse_window_states to
// Parser, line by line; the first fault ends it with no states and the reason in *problem. Saving
// formats all states into a temporary file and renames it over the real one. window_on_displays
// and opening_place share one test, on_display, for whether enough of a window can be seen.
constexpr std::streamsize file_size_limit = 64 * 1024;  // the real file is a few lines
constexpr int coordinate_limit = 100000;                // beyond any desktop
constexpr int visible_width = 64;
constexpr int visible_height = 32;

// One setting a section must have; least and most are both allowed values.
struct Key {
  std::string_view name;
  int WindowState::*field;  // nullptr: the full-screen flag
  int least;
  int most;
};

constexpr Key keys[] = {
    {"x", &WindowState::x, -coordinate_limit, coordinate_limit},
    {"y", &WindowState::y, -coordinate_limit, coordinate_limit},
    {"width", &WindowState::width, screen_width, coordinate_limit},
    {"height", &WindowState::height, screen_height, coordinate_limit},
    {"fullscreen", nullptr, 0, 1},
};
// One bit for each row of keys, 31 for the five. A row added to the table is required at once, so
// files without it are then refused.
constexpr int all_keys = (1 << std::size(keys)) - 1;

// Cutting "\r" as well lets files with CRLF line ends be read.
std::string_view trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

bool is_section_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

// from_chars takes no leading space or plus sign and reports overflow as an error; stop != end
// refuses trailing text, as in "12px".
std::optional<int> number_in(std::string_view text, int least, int most) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

// Takes lines already trimmed, then one end_section after the last. Once a problem is returned,
// states may hold a half-filled section and must not be used.
struct Parser {
  WindowStates states;
  std::string section;  // the one being read; "" before the first
  int keys_seen = 0;    // bits of keys, in the section being read

  // "" when the line is fine, else what is wrong with it.
  std::string read_line(std::string_view line) {
    if (line.empty() || line.front() == '#' || line.front() == ';') return "";
    if (line.front() == '[') {
      // The section before must be complete; this also clears keys_seen for the new one.
      if (std::string problem = end_section(); !problem.empty()) return problem;
      // For a lone "[" the first test already refuses, so size() - 2 is not reached with a size of
      // 1. "[]" fails as an empty name.
      if (line.back() != ']' || !is_section_name(line.substr(1, line.size() - 2))) {
        return "not a section name";
      }
      section = line.substr(1, line.size() - 2);
      if (states.contains(section)) return "section [" + section + "] given twice";
      states[section] = {};
      return "";
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return "neither a section nor a setting";
    if (section.empty()) return "a setting before any section";
    const std::string_view name = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    for (size_t k = 0; k < std::size(keys); ++k) {
      if (keys[k].name != name) continue;
      // The shift binds before the &: for width, k is 2 and the bit tested is 4.
      if ((keys_seen & 1 << k) != 0) return "'" + std::string(name) + "' given twice";
      const std::optional<int> number = number_in(value, keys[k].least, keys[k].most);
      if (!number) {
        return "'" + std::string(name) + "' must be a whole number from " +
               std::to_string(keys[k].least) + " to " + std::to_string(keys[k].most);
      }
      WindowState& state = states[section];
      if (keys[k].field != nullptr) {
        state.*keys[k].field = *number;
      } else {
        state.fullscreen = *number == 1;
      }
      keys_seen |= 1 << k;
      return "";
    }
    return "unknown setting '" + std::string(name) + "'";
  }

  std::string end_section() {
    // Before the first section there is nothing to lack, so an empty file is fine.
    if (section.empty() || keys_seen == all_keys) {
      keys_seen = 0;
      return "";
    }
    return "section [" + section + "] lacks a setting";
  }
};

// Makes one level only. A name already taken counts as success, whatever it belongs to.
int make_folder(const std::string& path, mode_t mode) {
  if (mkdir(path.c_str(), mode) == 0 || errno == EEXIST) return 0;
  return errno;
}

// "/a/b" gives "/a"; for "/b" the max keeps one character, so the result is "/" rather than an
// empty string.
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

}  // namespace

std::optional<WindowStates> parse_window_states(std::string_view text, std::string* problem) {
  Parser parser;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (std::string wrong = parser.read_line(line); !wrong.empty()) {
      *problem = "line " + std::to_string(number) + ": " + wrong;
      return std::nullopt;
    }
  }
  if (std::string wrong = parser.end_section(); !wrong.empty()) {
    *problem = "at the end: " + wrong;
    return std::nullopt;
  }
  return parser.states;
}

// Writes every row of keys, as the parser refuses a section lacking one. Names and numbers go out
// unchecked, so callers must keep to the ranges and section names the parser takes.
std::string format_window_states(const WindowStates& states) {
  std::string text;
  for (const auto& [name, state] : states) {
    if (!text.empty()) text += "\n";
    text += "[" + name + "]\n";
    text += "x=" + std::to_string(state.x) + "\n";
    text += "y=" + std::to_string(state.y) + "\n";
    text += "width=" + std::to_string(state.width) + "\n";
    text += "height=" + std::to_string(state.height) + "\n";
    text += std::string("fullscreen=") + (state.fullscreen ? "1" : "0") + "\n";
  }
  return text;
}

namespace {

// The top 32 rows must lie within the display's height and 64 columns be shared with it; the
// bottom may hang over. On a 1920 x 1080 display at 0, 0, a window 640 wide at x = 1850 shares 70
// columns and passes, at x = 1860 only 60 and fails.
bool on_display(const WindowState& state, const DisplayBounds& d) {
  const int left = std::max(state.x, d.x);
  const int right = std::min(state.x + state.width, d.x + d.width);
  return state.y >= d.y && state.y + visible_height <= d.y + d.height &&
         right - left >= visible_width;
}

}  // namespace

// One display must show enough by itself; parts on two are not added up. With no displays the
// answer is false.
bool window_on_displays(const WindowState& state, std::span<const DisplayBounds> displays) {
  return std::any_of(displays.begin(), displays.end(),
                     [&](const DisplayBounds& d) { return on_display(state, d); });
}

WindowState opening_place(const WindowState& kept, std::span<const DisplayBounds> displays,
                          int new_width, int new_height) {
  // With no display known there is nothing to judge by, and front() below needs at least one.
  if (displays.empty()) return kept;
  const auto found = std::find_if(displays.begin(), displays.end(),
                                  [&](const DisplayBounds& d) { return on_display(kept, d); });
  const DisplayBounds& d = found != displays.end() ? *found : displays.front();
  const bool fits = kept.width <= d.width && kept.height <= d.height;
  if (found != displays.end() && fits) return kept;
  WindowState place = kept;
  // Only a size too large for the display is given up; a window merely out of sight keeps its size
  // and is centred on the first display. A kept 1600 x 1200 on 1920 x 1080 with a new size of 1280
  // x 960 opens at 320, 60.
  if (!fits) {
    place.width = std::min(new_width, d.width);
    place.height = std::min(new_height, d.height);
  }
  place.x = d.x + (d.width - place.width) / 2;
  place.y = d.y + (d.height - place.height) / 2;
  return place;
}

// Empty when there is no configuration folder, which callers must tell from a path.
std::string window_state_path() {
  const std::string config = user_config_folder();
  return config.empty() ? "" : config + "/arboria/window.ini";
}

std::optional<WindowStates> read_window_states(const std::string& path, std::string* problem) {
  // Opened without waiting: a FIFO in its place would block the window for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A file not there yet is no fault: nothing has been kept so far.
    if (errno == ENOENT) return WindowStates{};
    *problem = std::strerror(errno);
    return std::nullopt;
  }
  struct stat status {};
  // Asks about the open descriptor, not the path, so the file checked is the one read.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    *problem = "not a regular file";
    return std::nullopt;
  }
  // One byte above the limit: a read that fills it proves the file too large without taking in the
  // rest.
  std::string text(static_cast<size_t>(file_size_limit) + 1, '\0');
  size_t length = 0;
  bool failed = false;
  while (length < text.size()) {
    const ssize_t n = read(fd, text.data() + length, text.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    length += static_cast<size_t>(n);
  }
  close(fd);
  text.resize(length);
  if (failed) {
    *problem = "cannot be read";
    return std::nullopt;
  }
  if (text.size() > static_cast<size_t>(file_size_limit)) {
    *problem = "larger than a window state file can be";
    return std::nullopt;
  }
  return parse_window_states(text, problem);
}

std::string save_window_states(const std::string& path, const WindowStates& states) {
  const std::string folder = folder_of(path);
  // The configuration folder is private to the user, the program's own
  // folder in it as usual.
  if (int error = make_folder(folder_of(folder), 0700); error != 0) return std::strerror(error);
  if (int error = make_folder(folder, 0755); error != 0) return std::strerror(error);
  // In the same folder as the target, because rename cannot cross file systems. mkstemp writes the
  // name it chose into this string.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return std::strerror(errno);
  const std::string text = format_window_states(states);
  size_t written = 0;
  int error = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<size_t>(n);
  }
  // mkstemp makes the file 0600; the state is no secret, so it gets the
  // mode of any new file.
  const mode_t mask = umask(0);
  // umask can only be read by setting it, so the old mask is put back at once. With 022 the file
  // gets 0644.
  umask(mask);
  if (error == 0 && fchmod(fd, 0666 & ~mask) != 0) error = errno;
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  if (error == 0 && fsync(fd) != 0) error = errno;
  // Closed whatever happened before, but the first error is the one reported.
  if (close(fd) != 0 && error == 0) error = errno;
  // rename replaces the old file in one step, so a reader finds either the old states or the new
  // ones whole.
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return std::strerror(error);
  }
  return "";
}
