// Where saved screens go: the user's pictures folder, as the desktop names
// it in user-dirs.dirs (what `xdg-user-dir PICTURES` prints), or else the
// current folder.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The pictures folder that the text of a user-dirs.dirs file names, "$HOME"
// replaced by home. The file's last XDG_PICTURES_DIR line counts; nullopt
// when there is none or it is not of the file's form, "$HOME/..." or
// "/..." in double quotes with \" \\ \$ \` as escapes.
std::optional<std::string> pictures_folder_in(std::string_view user_dirs, std::string_view home);

// The folder named in $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default)
// if it exists, else the current folder; absolute where the current folder
// can be found.
std::string pictures_folder();
