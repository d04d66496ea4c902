// The history fed with what the program's record says after each key.
#include "sessions/session_edits.h"

#include <utility>

#include "screen/keyboard.h"

void SessionEdits::load(const std::vector<ScriptKey>& keys) { history_.load(keys); }

// A flag leaves joins_ only with a line that isn't empty: a key the session already holds has no
// flag there, and popping for it would shift the flags of later keys.
void SessionEdits::key_read(const std::string& line) {
  if (!active()) return;
  ScriptKey key;
  bool joins = false;
  if (!line.empty() && !joins_.empty()) {
    joins = joins_.front();
    joins_.pop_front();
  }
  if (!line.empty()) {
    std::vector<ScriptKey> keys;
    std::string error;
    if (parse_key_file(line, keys, error) && keys.size() == 1) key = keys.front();
  }
  history_.key_read(key, watch_.changed(), watch_.picture(), joins);
}

void SessionEdits::look() {
  // changed() answers for the time since its last call, so an answer not handed to the history
  // would lose a step.
  if (active()) history_.look(watch_.changed());
}

// Works on a copy, so history_ stays as it is; *after is overwritten even when undo or redo then
// returns false.
bool SessionEdits::try_edit(Edit edit, EditHistory* after) const {
  if (!active() || edit == Edit::none) return false;
  *after = history_;
  return edit == Edit::undo ? after->undo() : after->redo(watch_.picture());
}

void SessionEdits::restart_with(EditHistory after, SessionKeys& keys) {
  history_ = std::move(after);
  joins_.clear();
  keys.resume(history_.keys());
  keys.set_typing_while(TypedWhile::working);
  keyboard_reset();
  throw RestartProgram{};
}

bool SessionEdits::asked_and_due() const { return asked() && !keyboard_waiting(); }

// look() must come before try_edit, or a last key that changed something would not yet count as a
// step and undo would take back the one before.
bool SessionEdits::take_asked(EditHistory* after) {
  const Edit edit = asked_;
  asked_ = Edit::none;
  look();
  return try_edit(edit, after);
}

void type_user_key(const ScriptKey& key, bool joins_gesture, SessionEdits& edits,
                   SessionKeys& keys) {
  edits.typed(joins_gesture);
  if (key.extended) {
    keyboard_type_extended(key.scan_code);
  } else {
    keyboard_type(key.code);
  }
  keys.typed(key);
}

std::string SessionEdits::title_state(bool working) const {
  if (watch_.state == nullptr) return "";
  return watch_.state(working && watch_.picture != nullptr && watch_.picture());
}
