// Sessions on the desktop: each run records the keys it takes into a
// session file, a new one under the state folder unless it continues one, so
// that what the user made outlives the window.
#pragma once
#include <cstdint>
#include <ctime>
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
    resume_named,   // a session of the folder, by its name
  };
  Mode mode = Mode::none;
  std::string path;  // for file; the name for resume_named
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
  SessionKind kind;  // what its first line says
  std::vector<ScriptKey> keys;
  std::string design_text;      // the design the session starts from, "" for the built-in one
  bool created = false;         // made by this run, so removed at the end if no key came
  int64_t length = 0;           // the bytes of whole lines in the file
  bool prune_pending = false;   // older sessions go once this one holds a key
  std::string stopped_because;  // why recording stopped, "" while it goes on
};

// The sessions folder: state folder/sessions.
std::string sessions_folder();

// A session file of the folder as a list of them shows it.
struct StoredSession {
  std::string name;
  std::time_t changed = 0;
  bool in_use = false;  // locked: a running program records into it
  std::string problem;  // why it cannot be resumed, "" when it can
  std::vector<ScriptKey> keys;
  std::string design_text;  // the design it starts from, "" for the built-in one
};

// The session files of the sessions folder, newest first, each read and
// checked (one in use too, without its lock).
std::vector<StoredSession> stored_sessions(const SessionKind& kind);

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

// Replaces the file at path, which fd holds open and locked, by one holding
// text: written into a new file beside it, flushed to the disk, locked and
// then renamed over it, with the old file's permissions. Returns the new
// file open for appending, locked, and closes fd; or -1 with errno set,
// the old file then as it was and fd still open.
int replace_session_file(int fd, const std::string& path, const std::string& text);

// Replaces the keys of the session file, after its first line and the lines
// of its own design, by keys_text (whole lines), as undo and redo leave it:
// written beside the file and renamed over it, locked throughout. False, with the reason on
// standard error, when it cannot be; the file is then as it was and still recorded.
bool replace_session_keys(OpenSession& session, const std::string& keys_text);

// The end of the run: a session made by this run that no key reached goes.
// Until a key is recorded, the same happens when the program ends through
// exit or a signal that ends it.
void close_session(OpenSession& session, bool anything_recorded);
