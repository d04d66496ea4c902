// Writes down the keys a program takes from a live keyboard as key-script
// lines that make replay hand each key over at the same point: a key that
// came while the program waited as itself, a key that came while it worked
// with <after N>, N the key_pressed call that first saw it, counted as the
// script reader counts (from the read of the key before it).
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "keys/key_script.h"

// Where the backend was when it typed a key into the queue.
enum class TypedWhile {
  waiting,    // inside get_key's wait: the program looks at no key_pressed first
  key_check,  // inside a key_pressed call, before it answers
  working,    // anywhere else: the next key_pressed call sees it
};

class KeyRecording {
 public:
  // Every key_pressed call, before the backend types anything in it.
  void key_check() { ++checks_; }
  // The backend typed key (its after is ignored) into the queue.
  void typed(ScriptKey key, TypedWhile when);
  // The program read the last code of the oldest key typed: its line of
  // script, "<after 12>d\n" or "<Esc>\n".
  std::string key_read();
  // A key read that was not typed here (one a script typed): counting
  // starts again from it.
  void restart_count();

 private:
  std::deque<ScriptKey> unread_;
  int64_t checks_ = 0;  // key_pressed calls since the last key was read
};
