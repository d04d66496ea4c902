// The script's keys, typed when they are due.
#include "screen/script_feeder.h"

#include <limits>
#include <utility>

#include "screen/keyboard.h"
#include "screen/unseen_drawing.h"

void ScriptFeeder::load(std::vector<ScriptKey> keys) {
  keys_ = std::move(keys);
  next_ = 0;
  checks_ = 0;
  counting_ = true;  // the first key counts from the start of the run
  finish_unseen();
}

void ScriptFeeder::load_unseen(std::vector<ScriptKey> keys) {
  load(std::move(keys));
  if (used_up()) return;
  unseen_ = true;
  begin_unseen_drawing();
}

void ScriptFeeder::finish_unseen() {
  if (!unseen_) return;
  unseen_ = false;
  end_unseen_drawing();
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
  if (used_up()) finish_unseen();  // the last key is in: from now on it shows
}

int64_t ScriptFeeder::quiet_key_checks() const {
  if (used_up() || keys_[next_].after <= 0 || !counting_)
    return std::numeric_limits<int64_t>::max();
  return keys_[next_].after - 1 - checks_;
}

void ScriptFeeder::skip_key_checks(int64_t count) {
  if (!used_up() && keys_[next_].after > 0 && counting_) checks_ += count;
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
