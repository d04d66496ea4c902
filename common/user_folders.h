// The user's folders, by the desktop's rules (XDG): Arboria's state kept
// between runs (the evolve history, the designer's sessions), made and
// opened safely; the configuration folder, where the window's files are
// looked for; and the pictures folder, where saved screens go.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// XDG_STATE_HOME/arboria, with XDG_STATE_HOME ~/.local/state when it is
// unset, empty or relative (the XDG rule); "" when HOME gives no absolute
// path either.
std::string state_folder_of(const char* xdg_state_home, const char* home);

// The same from the environment.
std::string state_folder();

// Makes folder and every missing folder above it with mode 0700, as mkdir -p
// does, and opens it without following a symbolic link at its end. The
// descriptor, or -1 (errno telling why) when it cannot be had or is not the
// user's own.
int open_private_folder(const std::string& folder);

// $XDG_CONFIG_HOME where that is an absolute path (a relative one is to be
// ignored), else $HOME/.config; "" with neither.
std::string user_config_folder();

// The pictures folder that the text of a user-dirs.dirs file names, "$HOME"
// replaced by home. The file's last XDG_PICTURES_DIR line counts; nullopt
// when there is none or it is not of the file's form, "$HOME/..." or
// "/..." in double quotes with \" \\ \$ \` as escapes.
std::optional<std::string> pictures_folder_in(std::string_view user_dirs, std::string_view home);

// The user's pictures folder, as the desktop names it in user-dirs.dirs
// (what `xdg-user-dir PICTURES` prints), under the configuration folder, if
// it exists; else the current folder, absolute where it can be found.
std::string pictures_folder();
