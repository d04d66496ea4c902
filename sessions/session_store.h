// Sessions on the desktop: each run records the keys it takes into a
// session file, a new one under the state folder unless it continues one, so
// that what the user made outlives the window.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keys/key_script.h"
#include "sessions/session_file.h"

// How many sessions the state folder keeps: the newest, by their last change.
inline constexpr int kept_sessions = 50;

struct SessionRequest {
  enum class Mode {
    none,           // no recording at all (the triangle, or --no-session)
    new_session,    // a new file in the sessions folder
    resume_latest,  // --resume: the newest file there
    file,           // --session FILE
  };
  Mode mode = Mode::none;
  std::string path;  // for file
  SessionKind kind;  // whose sessions: their files' first line
  // The lines a new session holds after its first (session_design_lines):
  // the design it starts from, "" for the built-in one. Only a new or empty
  // file can take them.
  std::string design_lines = {};
};

// A session under way: the keys to type first, then the file that the keys
// taken from then on are appended to.
struct OpenSession {
  int fd = -1;  // -1: nothing is recorded
  std::string path;
  std::vector<ScriptKey> keys;
  std::string design_text;      // the design the session starts from, "" for the built-in one
  bool created = false;         // made by this run, so removed at the end if no key came
  int64_t length = 0;           // the bytes of whole lines in the file
  bool prune_pending = false;   // older sessions go once this one holds a key
  std::string stopped_because;  // why recording stopped, "" while it goes on
};

// The sessions folder: state folder/sessions.
std::string sessions_folder();

// Opens what request asks for into *session. Nothing when the program can
// start; else the status to end with, the reason written on standard error
// as one line naming the file and, for a damaged one, the line. A file
// refused is left as it was. A new session that cannot be made is only
// reported: the program starts without recording.
std::optional<int> open_session(const SessionRequest& request, OpenSession* session);

// Appends one line to the session file, whole or not at all: a line written
// part-way (a full disk) is cut off again. False, and recording stops, said
// on standard error and in stopped_because, when it cannot be written or
// would take the file past what reading it back accepts.
bool record_session_line(OpenSession& session, const std::string& line);

// The end of the run: a session made by this run that no key reached goes.
// Until a key is recorded, the same happens when the program ends through
// exit or a signal that ends it.
void close_session(OpenSession& session, bool anything_recorded);
