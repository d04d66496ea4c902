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
  // Every key has been typed.
  bool used_up() const { return next_ >= keys_.size(); }
  // The program waits and nothing is queued: types the next key. False,
  // typing nothing, when the script is used up.
  bool type_next();
  // A key_pressed call, before it answers.
  void key_check();
  // The program has read the last code of a typed key.
  void key_read();

 private:
  void deliver();

  std::vector<ScriptKey> keys_;
  size_t next_ = 0;
  int64_t checks_ = 0;
  bool counting_ = true;
};
