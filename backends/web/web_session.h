// The session on the page: the text of a session file (the desktop's
// format), kept by the browser so that a reload goes on with the design. A
// file the visitor opens replaces it, once checked.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_script.h"
#include "sessions/session_file.h"

// How the program starts from a design: the design of an IFS text (a design
// file, or the design lines of a session) made the run's, its own text for
// a session's design lines in *design_text. "" when it could, else why not.
using DesignStarter = std::string (*)(std::string_view text, std::string_view name,
                                      std::string* design_text);

// Takes the session to go on with: a design file the page was asked to open
// (a new session starting from its design) or a session file, if it is a
// good one, else the kept session. What is wrong with any of them the page
// says; a bad file changes nothing, and a kept session that cannot be read
// is put aside for a new one. A session's own design is started with
// start_design, and its text left in *design_text ("" for none). Returns
// the keys to type first.
std::vector<ScriptKey> start_web_session(const SessionKind& kind, DesignStarter start_design,
                                         std::string* design_text);

// Adds one line ("<Esc>\n") to the kept session.
void record_web_session_line(const std::string& line);
