// The keys of a live backend (the window, the browser page): a resumed
// session's keys typed first, as replay types them, then the user's keys,
// each written down with the <after N> that replays it at the same point.
#pragma once
#include <string>
#include <vector>

#include "keys/key_script.h"
#include "screen/script_feeder.h"
#include "sessions/key_recording.h"

class SessionKeys {
 public:
  // Resumes a session: its keys come before the user's (none: the user's
  // from the start).
  void resume(std::vector<ScriptKey> keys);
  bool resuming() const { return resuming_; }
  // The program waits and nothing is queued: while resuming, types the
  // session's next key and returns true; false once the session is typed.
  bool type_from_session();
  // Every key_pressed call, before the backend looks at its keyboard.
  void key_check();
  // While resuming: key_check calls that will type nothing (0 otherwise).
  int64_t quiet_key_checks() const { return resuming_ ? feeder_.quiet_key_checks() : 0; }
  void skip_key_checks(int64_t count) {
    if (resuming_) feeder_.skip_key_checks(count);
  }
  // Where the backend is when it types the user's keys from now on.
  void set_typing_while(TypedWhile when) { typing_while_ = when; }
  // The backend typed a key of the user's into the key queue.
  void typed(const ScriptKey& key) { recording_.typed(key, typing_while_); }
  // The program read the last code of a typed key: the line to record, ""
  // for a key of the session; *resumed is set when that read ended resuming.
  std::string key_read(bool* resumed);

 private:
  ScriptFeeder feeder_;
  bool resuming_ = false;
  KeyRecording recording_;
  TypedWhile typing_while_ = TypedWhile::working;
};
