// The session on the page: the text of a session file (the desktop's
// format), kept by the browser so that a reload goes on with the design. A
// file the visitor opens replaces it, once checked.
#pragma once
#include <string>
#include <vector>

#include "keys/key_script.h"
#include "sessions/session_file.h"

// Takes the session to go on with: a file the page was asked to open, if it
// is a good one, else the kept session. What is wrong with either the page
// says; a bad file changes nothing, and a kept session that cannot be read
// is put aside for a new one. Returns the keys to type first.
std::vector<ScriptKey> start_web_session(const SessionKind& kind);

// Adds one line ("<Esc>\n") to the kept session.
void record_web_session_line(const std::string& line);
