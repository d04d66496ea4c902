// The window backend: shows the screen in an SDL window and reads the keys
// typed into it. Programs that run for a user install it at start.
#pragma once
#include "backends/sdl/window_options.h"
#include "sessions/session_edits.h"
#include "sessions/session_store.h"

// Makes the window backend current (through set_backend), working as the
// options say. From then on what the program writes to stdout is watched on
// its way out, so that a message at exit starts a line of its own only
// after a text left open. The session's keys are typed first, unseen; the
// keys taken after them are appended to its file. With a watch, the title
// says the program's state after every key, and Ctrl+Z and Ctrl+Y undo and
// redo by throwing RestartProgram out of the program, which its main
// catches to run it again (see sessions/session_edits.h).
void install_window_backend(const WindowOptions& options = {}, OpenSession session = {},
                            const ProgramWatch& watch = {});
