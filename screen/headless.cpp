// The headless backend: the screen stays in memory and keys come from a
// script, typed when the program waits or, with <after N>, while it works.
#include "screen/headless.h"

#include <utility>

#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/memory_screen.h"

namespace {

class HeadlessBackend final : public Backend {
 public:
  void load(std::vector<ScriptKey> keys) {
    keys_ = std::move(keys);
    next_ = 0;
    checks_ = 0;
    counting_ = true;  // the first key counts from the start of the run
  }

  bool open_screen() override { return true; }
  void close_screen() override {}

  void wait_for_key() override {
    if (next_ >= keys_.size()) throw ScriptFinished{};
    deliver();
  }

  void before_key_check() override {
    if (next_ >= keys_.size() || keys_[next_].after <= 0 || !counting_) return;
    if (++checks_ >= keys_[next_].after) deliver();
  }

  void key_read() override {
    counting_ = true;
    checks_ = 0;
  }

 private:
  void deliver() {
    const ScriptKey& key = keys_[next_++];
    if (key.extended) {
      keyboard_type_extended(key.scan_code);
    } else {
      keyboard_type(key.code);
    }
    counting_ = false;  // the next key counts once this one is read
    checks_ = 0;
  }

  std::vector<ScriptKey> keys_;
  size_t next_ = 0;
  int64_t checks_ = 0;
  bool counting_ = true;
};

HeadlessBackend the_headless_backend;

}  // namespace

Backend& headless_backend() { return the_headless_backend; }

void start_headless(std::vector<ScriptKey> keys) {
  static const MemoryScreen fresh{};
  memory_screen = fresh;
  keyboard_reset();
  the_headless_backend.load(std::move(keys));
  set_backend(&the_headless_backend);
}
