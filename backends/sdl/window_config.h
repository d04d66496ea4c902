// The user's configuration folder, where the window's files are looked for.
#pragma once
#include <string>

// $XDG_CONFIG_HOME where that is an absolute path (a relative one is to be
// ignored), else $HOME/.config; "" with neither.
std::string user_config_folder();
