// A session's keys, then the user's.
#include "sessions/session_keys.h"

#include <utility>

void SessionKeys::resume(std::vector<ScriptKey> keys) {
  resuming_ = !keys.empty();
  feeder_.load_unseen(std::move(keys));
}

bool SessionKeys::type_from_session() {
  if (resuming_ && feeder_.type_next()) return true;
  // Once the feeder types nothing, key_read hands out lines to record instead of "".
  resuming_ = false;
  return false;
}

void SessionKeys::key_check() {
  recording_.key_check();
  if (resuming_) feeder_.key_check();
}

std::string SessionKeys::key_read(bool* resumed) {
  *resumed = false;
  if (!resuming_) return recording_.key_read();
  feeder_.key_read();
  // key_check reaches recording_ while resuming too; restarting at each session key makes the
  // user's first count begin at the last one.
  recording_.restart_count();
  if (feeder_.used_up()) {
    resuming_ = false;
    *resumed = true;
  }
  return "";
}
