// Where the line editor keeps its history between runs, and how the file is
// read and written without following links planted in its place.
#pragma once
#include <cstdio>
#include <string>

// The folder of the history: XDG_STATE_HOME/arboria, with XDG_STATE_HOME
// ~/.local/state when it is unset, empty or relative (the XDG rule); ""
// when HOME gives no absolute path either.
std::string history_folder_of(const char* xdg_state_home, const char* home);

inline constexpr char history_file_name[] = "evolve_history";

// Makes folder and every missing folder above it with mode 0700, as mkdir -p
// does, and opens it without following a symbolic link at its end. The
// descriptor, or -1 when it cannot be had or is not the user's own.
int open_history_folder(const std::string& folder);

// The history file in the open folder, for reading; nullptr when there is none
// or it is not a plain file.
std::FILE* open_history_for_reading(int folder);

// A new history file is written to a temporary file of its own in the folder,
// mode 0600, and then takes the old one's place in one rename, so that a
// session cut short leaves the old history or the new one, never half of one.
std::FILE* begin_history_save(int folder);
bool end_history_save(int folder, std::FILE* file);  // closes file; false when it failed
