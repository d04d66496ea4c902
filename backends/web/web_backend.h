// The browser backend: the in-memory screen shown on the page's canvas, the
// keys pressed on the page fed to the key queue, the beep through the page's
// sound. The programs of the site install it at start.
#pragma once
#include <optional>

#include "backends/web/web_session.h"
#include "sessions/session_edits.h"
#include "sessions/session_file.h"

// Makes the browser backend current (through set_backend). With sessions
// (the designer), every key taken is kept, and a reload goes on with them;
// without (the triangle), nothing is kept. start_design, when given, starts
// the program from a design file the page opens or a session's own design.
// With a watch, the line under the canvas says the program's state after
// every key, and Ctrl+Z and Ctrl+Y undo and redo by throwing RestartProgram
// out of the program, which its main catches to run it again (see
// sessions/session_edits.h).
void install_web_backend(std::optional<SessionKind> sessions, DesignStarter start_design = nullptr,
                         const ProgramWatch& watch = {});
// After RestartProgram, once the program's globals are put back: starts it
// from the session's own design again, if it has one.
void start_web_design_again();
