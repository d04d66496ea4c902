// The headless backend: the screen stays in memory and keys come from a
// script, typed when the program waits or, with <after N>, while it works.
#include "screen/headless.h"

#include <utility>

#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/memory_screen.h"
#include "screen/script_feeder.h"
#include "screen/unseen_drawing.h"

namespace {

class HeadlessBackend final : public Backend {
 public:
  void load(std::vector<ScriptKey> keys, bool unseen) {
    if (unseen) {
      feeder_.load_unseen(std::move(keys));
    } else {
      feeder_.load(std::move(keys));
    }
  }
  void finish_unseen() { feeder_.finish_unseen(); }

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
  int64_t quiet_key_checks() override {
    return keyboard_waiting() ? 0 : feeder_.quiet_key_checks();
  }
  void skip_key_checks(int64_t count) override { feeder_.skip_key_checks(count); }

 private:
  ScriptFeeder feeder_;
  void (*watch_)() = nullptr;
};

HeadlessBackend the_headless_backend;

}  // namespace

Backend& headless_backend() { return the_headless_backend; }

void set_headless_key_watch(void (*watch)()) { the_headless_backend.set_watch(watch); }

void start_headless(std::vector<ScriptKey> keys, bool unseen) {
  static const MemoryScreen fresh{};
  the_headless_backend.finish_unseen();
  stop_unseen_drawing();  // whatever another backend left unseen belongs to its screen
  memory_screen = fresh;
  keyboard_reset();
  the_headless_backend.load(std::move(keys), unseen);
  set_backend(&the_headless_backend);
}

void finish_headless() { the_headless_backend.finish_unseen(); }
