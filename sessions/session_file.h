// Session files: a key script of every key the user gave, one key a line,
// under a first line that says whose file it is. Saving is recording, and
// resuming is typing the keys again.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_script.h"

// Whose sessions a file holds; the program that records them names them.
struct SessionKind {
  std::string_view header;    // the first line of every file (after it, '\n')
  std::string_view owner;     // in "not a session of arboria-designer"
  std::string_view recorder;  // in "another designer is recording into it"
};

// The line written after the key that quit the program.
inline constexpr char session_quit_line[] = "# quit";
// A session that starts from a design of its own (the designer's, opened
// from a file) holds it after its first line as the text of an IFS file, a
// comment line of this prefix for each of its lines; so the session needs
// nothing else. A session without them starts from the built-in design.
inline constexpr std::string_view session_design_prefix = "# ifs: ";

struct SessionText {
  std::vector<ScriptKey> keys;  // to type when resuming
  // How much of the text a resumed session keeps before it records on: all
  // of it, or all but the key that quit and the quit line.
  size_t kept_length = 0;
  bool ended_with_quit = false;
  std::string design_text;  // what its design lines hold, "" for none
  // The number of a last line left out because it has no line end, as a
  // write cut short by a full disk leaves it; 0 when every line is whole.
  size_t cut_line = 0;
};

// Checks the text of a session file and takes its keys. An empty text is a
// session not yet begun. A session that ended with Quit resumes as if that
// last key had not been given. A last line without a line end is left out
// (cut_line says which), the rest read as if it were not there. On failure
// error says what is wrong and on which line: "line 3: unknown key <Foo>".
bool read_session_text(std::string_view text, const SessionKind& kind, SessionText& session,
                       std::string& error);

// The design lines that hold design_text: each line of it after
// session_design_prefix, a line end after each.
std::string session_design_lines(std::string_view design_text);

// Adds to design_text what the design lines among lines (whole lines) hold.
void take_session_design_lines(std::string_view lines, std::string& design_text);
