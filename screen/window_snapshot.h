// Saving the screen from the window (PrintScreen, Ctrl+F5).
#pragma once

// Writes the screen as <program>-<date>-<time>.png into the current folder
// and says on standard error where it went.
void save_screen_snapshot(const char* program);
