// Arboria's folder for state kept between runs (the evolve history, the
// designer's sessions), by the desktop's rule, made and opened safely.
#pragma once
#include <string>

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
