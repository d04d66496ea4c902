// Saving the screen from the window (PrintScreen, Ctrl+F5).
#pragma once
#include <ctime>
#include <string>

struct SnapshotResult {
  bool saved = false;
  std::string message;  // "Saved the screen to <path>" or why not; one line, no line end
};

// Writes the screen as <folder>/<program>-<YYYYMMDD>-<HHMMSS>.png, or with
// -2, -3, ... before ".png" where that name is taken; an existing file is
// never touched. A failed save leaves no file behind.
SnapshotResult save_screen_into(const std::string& folder, const std::string& program,
                                const std::tm& local_time);

// The same into the pictures folder (common/user_folders.h) at the present time.
SnapshotResult save_screen_snapshot(const std::string& program);
