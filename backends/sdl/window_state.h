// Where a window was when its program ended, kept for the next run in
// $XDG_CONFIG_HOME/arboria/window.ini (~/.config by default): one section
// per program, named as its saved screens are ("designer", "triangle").
//
//   [designer]
//   x=120
//   y=80
//   width=1280
//   height=960
//   fullscreen=0
//
// x, y, width and height are the window's place out of full screen, in the
// desktop's coordinates; a program in full screen comes back in it.
#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct WindowState {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool fullscreen = false;
  bool operator==(const WindowState&) const = default;
};

// Each program's state, by section name.
using WindowStates = std::map<std::string, WindowState, std::less<>>;

// The states a file's text holds; nullopt, with what is wrong and on which
// line in *problem, when any of it is not of the form above: unknown or
// repeated keys, values out of range, a section without all five keys.
// Blank lines and lines starting with # or ; are comments.
std::optional<WindowStates> parse_window_states(std::string_view text, std::string* problem);

// The text of a file holding the states, sections in name order.
std::string format_window_states(const WindowStates& states);

struct DisplayBounds {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Whether enough of the window lies on one of the displays to be seen and
// taken by its title bar: its top edge on a display, with 64 pixels of the
// width and 32 of the height there.
bool window_on_displays(const WindowState& state, std::span<const DisplayBounds> displays);

// Where a window opens from its kept state: its place and size where it is
// on a display and fits within it; else centred, on the display it is on
// or else the first, at its size where that fits there and otherwise at
// the new window's width and height (made smaller if the display is). With
// no displays known, as kept. The result's fullscreen is the kept one.
WindowState opening_place(const WindowState& kept, std::span<const DisplayBounds> displays,
                          int new_width, int new_height);

// The file's path: $XDG_CONFIG_HOME/arboria/window.ini where that is an
// absolute path, else $HOME/.config/arboria/window.ini; "" with neither.
std::string window_state_path();

// What the file at path holds: no states when there is no file; nullopt,
// with the reason in *problem, when it cannot be read or is damaged.
std::optional<WindowStates> read_window_states(const std::string& path, std::string* problem);

// Writes the states to path, through a temporary file in the same folder
// renamed over it, so that a reader finds the old file or the new one and
// never a part. Creates the folder (0755) and the configuration folder
// above it (0700) where they are missing. "" once written, else the reason.
std::string save_window_states(const std::string& path, const WindowStates& states);
