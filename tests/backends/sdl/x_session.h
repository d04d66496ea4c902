// A private X server for the window tests, and the programs they run on it:
// the program under test, xdotool for keys, ImageMagick's import for
// screenshots.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using Milliseconds = std::chrono::milliseconds;

// Where a started program's standard output goes.
enum class ChildOutput {
  pipe,         // back to the test, for read_lines and read_all
  with_errors,  // into the standard error file, as 2>&1 does on a terminal
  closed,       // nowhere: output and error closed, as >&- 2>&- leaves them
};

// A program started by a test; killed when the handle goes, if still running.
class Child {
 public:
  Child() = default;
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  // Starts argv[0] with extra environment settings ("NAME=value"; "NAME="
  // alone removes NAME) in folder (empty: this one). Standard output comes
  // back through a pipe or goes as output says, standard error goes to
  // stderr_path (empty: inherited).
  static Child start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& folder = "", const std::string& stderr_path = "",
                     ChildOutput output = ChildOutput::pipe);

  pid_t pid() const { return pid_; }
  // The exit status once the program has ended within timeout; nullopt if it
  // still runs. A program ended by a signal reports 128 + the signal.
  std::optional<int> wait(Milliseconds timeout);
  // Reads standard output until it holds at least lines line ends, or the
  // time is up; returns everything read so far.
  const std::string& read_lines(size_t lines, Milliseconds timeout);
  // Everything until the program closes its output or the time is up.
  const std::string& read_all(Milliseconds timeout);
  const std::string& output() const { return output_; }
  // Processor time used so far, user and system, in seconds.
  double cpu_seconds() const;

 private:
  bool read_some(Milliseconds timeout);
  void release();

  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::optional<int> status_;
  std::string output_;
};

// Xvfb on a display of its own, with a screen of the given size.
class XServer {
 public:
  ~XServer();
  // False, with the reason, when the server cannot start.
  bool start(int width, int height, std::string* reason);
  const std::string& display() const { return display_; }
  // The environment a program needs to run on this server.
  std::vector<std::string> environment() const;

  // Runs a tool on this server to its end; its standard output, or nullopt
  // if it failed or overran timeout.
  std::optional<std::string> run(const std::vector<std::string>& argv,
                                 Milliseconds timeout = Milliseconds(10000)) const;
  // The window of that name (an exact match), waiting for it to show.
  std::optional<std::string> find_window(const std::string& name,
                                         Milliseconds timeout = Milliseconds(10000)) const;
  // The same for a name that starts so: a window whose title goes on to say
  // a state.
  std::optional<std::string> find_window_starting(const std::string& start,
                                                  Milliseconds timeout = Milliseconds(10000)) const;
  // Gives the window the keyboard and types the keys (xdotool key names).
  bool type_keys(const std::string& window, const std::vector<std::string>& keys) const;
  // What a window manager does on the close button: WM_DELETE_WINDOW.
  bool close_window(const std::string& window) const;
  // Waits until a window manager runs on the server (it has set
  // _NET_SUPPORTING_WM_CHECK); false if none did within timeout.
  bool wait_for_window_manager(Milliseconds timeout = Milliseconds(10000)) const;
  // The window's title as it is now.
  std::optional<std::string> window_title(const std::string& window) const;
  // A property of 32-bit items (format 32) of the window, such as _NET_WM_ICON.
  std::optional<std::vector<uint32_t>> window_property(const std::string& window,
                                                       const char* name) const;

 private:
  std::optional<std::string> find_window_where(const std::function<bool(const std::string&)>& fits,
                                               Milliseconds timeout) const;

  pid_t server_pid_ = -1;
  std::string display_;
};

// An 8-bit RGB picture.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;         // width * height * 3
  uint32_t at(int x, int y) const;  // 0xRRGGBB
};

// The window as it shows now, through ImageMagick's import.
std::optional<Picture> screenshot(const XServer& server, const std::string& window);

// A fresh empty folder under the temporary folder; removed by the caller.
std::string make_temp_folder();
