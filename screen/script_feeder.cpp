// The script's keys, typed when they are due.
#include "screen/script_feeder.h"

#include <utility>

#include "screen/keyboard.h"

void ScriptFeeder::load(std::vector<ScriptKey> keys) {
  keys_ = std::move(keys);
  next_ = 0;
  checks_ = 0;
  counting_ = true;  // the first key counts from the start of the run
}

bool ScriptFeeder::type_next() {
  if (used_up()) return false;
  deliver();
  return true;
}

void ScriptFeeder::key_check() {
  if (used_up() || keys_[next_].after <= 0 || !counting_) return;
  if (++checks_ >= keys_[next_].after) deliver();
}

void ScriptFeeder::key_read() {
  counting_ = true;
  checks_ = 0;
}

void ScriptFeeder::deliver() {
  const ScriptKey& key = keys_[next_++];
  if (key.extended) {
    keyboard_type_extended(key.scan_code);
  } else {
    keyboard_type(key.code);
  }
  counting_ = false;  // the next key counts once this one is read
  checks_ = 0;
}
