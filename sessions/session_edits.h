// Undo, redo and the title for a live backend (the window, the page): what
// it reads of the program it runs, through plain functions its main gives,
// and the steps of the session so far. Undo and redo start the program
// again and type the keys that are left, as a resume does, so that what
// shows is what replay of the session file shows.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "keys/key_script.h"
#include "sessions/edit_history.h"
#include "sessions/session_keys.h"

// What a live backend reads of its program, never changing it; a program
// without it (the triangle) has no undo and no state in its title.
struct ProgramWatch {
  bool (*changed)() = nullptr;                   // what it edits changed since the last call
  bool (*picture)() = nullptr;                   // a picture is on the screen
  std::string (*state)(bool drawing) = nullptr;  // the title's words for it
};

// Thrown out of a live backend's wait for a key, or a key check, when an
// undo or a redo starts the program again: its main puts its globals back
// and runs it anew, and the backend types the keys the run is to have.
struct RestartProgram {};

enum class Edit { none, undo, redo };

class SessionEdits {
 public:
  void set_watch(const ProgramWatch& watch) { watch_ = watch; }
  bool active() const { return watch_.changed != nullptr; }
  // A resumed session's keys, read first.
  void load(const std::vector<ScriptKey>& keys);
  // The backend typed a key of the user's; joins: it goes on the gesture of
  // the key typed before it, as one step (see EditHistory::key_read).
  void typed(bool joins) {
    if (active()) joins_.push_back(joins);
  }
  // The program read the last code of a typed key; line is the line it is
  // recorded with, or "" for a key the session already holds.
  void key_read(const std::string& line);
  // The program waits, or an edit is asked for: the last key's effect is seen.
  void look();
  // The session as it would be after edit; false when there is nothing to
  // undo or redo. Nothing changes until take_over.
  bool try_edit(Edit edit, EditHistory* after) const;
  void take_over(EditHistory history) {
    history_ = std::move(history);
    joins_.clear();  // the keys typed before are gone with the run
  }
  // Takes over the session after an edit and starts the program again on
  // its keys: keys types them from its start, as a resume does, the key
  // queue is emptied, and RestartProgram is thrown.
  [[noreturn]] void restart_with(EditHistory after, SessionKeys& keys);
  const EditHistory& history() const { return history_; }
  // The program starts again from its first key.
  void restart() {
    history_.restart();
    joins_.clear();
  }
  // The title's words while the program waits (working false) or works.
  std::string title_state(bool working) const;
  // Ctrl+Z or Ctrl+Y: it waits until every key typed before it is read.
  void ask(Edit edit) { asked_ = edit; }
  bool asked() const { return asked_ != Edit::none; }
  // An edit was asked for and no key typed before it is left unread.
  bool asked_and_due() const;
  // Takes the edit asked for, once the last key's effect is seen: the
  // session it would leave, in after; false when there is nothing to undo
  // or redo.
  bool take_asked(EditHistory* after);

 private:
  ProgramWatch watch_;
  Edit asked_ = Edit::none;
  EditHistory history_;
  std::deque<bool> joins_;  // of the keys typed and not yet read, in order
};

// A key of the user's, typed into the program and kept in the session: on
// the gesture of the key before it when joins_gesture.
void type_user_key(const ScriptKey& key, bool joins_gesture, SessionEdits& edits,
                   SessionKeys& keys);
