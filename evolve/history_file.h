// Where the line editor keeps its history between runs, and how the file is
// read and written without following links planted in its place.
#pragma once
#include <cstdio>
#include <string>

#include "common/user_folders.h"  // the folder it lives in

inline constexpr char history_file_name[] = "evolve_history";

// The history file in the open folder, for reading; nullptr when there is none
// or it is not a plain file (a FIFO is not waited for), which is noted on
// standard error.
std::FILE* open_history_for_reading(int folder);

// A new history file is written to a temporary file of its own in the folder,
// mode 0600, and then takes the old one's place in one rename, so that a
// session cut short leaves the old history or the new one, never half of one.
std::FILE* begin_history_save(int folder);
bool end_history_save(int folder, std::FILE* file);  // closes file; false when it failed
