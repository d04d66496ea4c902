// The headless backend: the screen stays in memory and keys come from a
// script, typed when the program waits or, with <after N>, while it works.
#include "screen/headless.h"

#include <utility>

#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/memory_screen.h"
#include "screen/script_feeder.h"

namespace {

class HeadlessBackend final : public Backend {
 public:
  void load(std::vector<ScriptKey> keys) { feeder_.load(std::move(keys)); }

  bool open_screen() override { return true; }
  void close_screen() override {}

  void wait_for_key() override {
    if (!feeder_.type_next()) throw ScriptFinished{};
  }

  void before_key_check() override { feeder_.key_check(); }
  void key_read() override {
    feeder_.key_read();
    if (watch_ != nullptr) watch_();
  }
  void set_watch(void (*watch)()) { watch_ = watch; }

 private:
  ScriptFeeder feeder_;
  void (*watch_)() = nullptr;
};

HeadlessBackend the_headless_backend;

}  // namespace

Backend& headless_backend() { return the_headless_backend; }

void set_headless_key_watch(void (*watch)()) { the_headless_backend.set_watch(watch); }

void start_headless(std::vector<ScriptKey> keys) {
  static const MemoryScreen fresh{};
  memory_screen = fresh;
  keyboard_reset();
  the_headless_backend.load(std::move(keys));
  set_backend(&the_headless_backend);
}
