// Types the keys of a script into the key queue as replay does: each when
// the program waits for a key, or, with <after N>, just before its N-th
// key_pressed call since the previous key was read. The headless backend
// runs on it, and so does the window while it resumes a session.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "keys/key_script.h"

class ScriptFeeder {
 public:
  // Starts the script from its first key; the first key counts from now.
  void load(std::vector<ScriptKey> keys);
  // The same, with drawing unseen (screen/unseen_drawing.h) until the last
  // key is read or finish_unseen is called: resuming and replay without a
  // trace type their keys through this one call.
  void load_unseen(std::vector<ScriptKey> keys);
  // Shows what was drawn unseen: the run ends before the last key is read.
  void finish_unseen();
  // Every key has been typed.
  bool used_up() const { return next_ >= keys_.size(); }
  // The program waits and nothing is queued: types the next key. False,
  // typing nothing, when the script is used up.
  bool type_next();
  // A key_pressed call, before it answers.
  void key_check();
  // The program has read the last code of a typed key.
  void key_read();
  // How many key_check calls from now on will type nothing; INT64_MAX when
  // no key comes before the program waits.
  int64_t quiet_key_checks() const;
  // Counts that many key_check calls, at most quiet_key_checks().
  void skip_key_checks(int64_t count);

 private:
  void deliver();

  std::vector<ScriptKey> keys_;
  size_t next_ = 0;
  int64_t checks_ = 0;
  bool counting_ = true;
  bool unseen_ = false;
};
