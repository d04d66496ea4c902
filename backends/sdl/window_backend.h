// The window backend: shows the screen in an SDL window and reads the keys
// typed into it. Programs that run for a user install it at start.
#pragma once
#include "backends/sdl/window_options.h"
#include "sessions/session_store.h"

// Makes the window backend current (through set_backend), working as the
// options say. From then on what the program writes to stdout is watched on
// its way out, so that a message at exit starts a line of its own only
// after a text left open. The session's keys are typed first, unseen; the
// keys taken after them are appended to its file.
void install_window_backend(const WindowOptions& options = {}, OpenSession session = {});
