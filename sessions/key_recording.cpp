// Each key's <after N> is settled when it is typed: a key typed behind
// another that is still unread is seen at the first key_pressed call after
// that one is read.
#include "sessions/key_recording.h"

#include <limits>

namespace {

int32_t count_of(int64_t checks) {
  constexpr int64_t largest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(checks < largest ? checks : largest);
}

}  // namespace

void KeyRecording::typed(ScriptKey key, TypedWhile when) {
  if (!unread_.empty()) {
    key.after = 1;
  } else if (when == TypedWhile::waiting) {
    key.after = 0;
  } else {
    key.after = count_of(when == TypedWhile::key_check ? checks_ : checks_ + 1);
  }
  unread_.push_back(key);
}

std::string KeyRecording::key_read() {
  checks_ = 0;
  if (unread_.empty()) return "";
  const ScriptKey key = unread_.front();
  unread_.pop_front();
  return script_text(key) + "\n";
}

void KeyRecording::restart_count() { checks_ = 0; }
