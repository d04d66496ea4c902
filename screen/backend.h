// The seam between the screen services and what shows the screen and
// supplies keys: the headless backend (screen/headless.h) for replay, the
// tests and the benchmarks, the window (backends/sdl) and the browser page
// (backends/web) for users. This is the one place in the project with
// virtual calls.
#pragma once
#include <cstdint>

class Backend {
 public:
  virtual ~Backend() = default;
  // set_video_mode(18): make the screen visible; false when it cannot be.
  virtual bool open_screen() = 0;
  // set_video_mode(-1): back to the starting mode.
  virtual void close_screen() = 0;
  // get_key found nothing waiting: queue at least one key (keyboard.h) before
  // returning, or end the run.
  virtual void wait_for_key() = 0;
  // Every key_pressed call, before it answers: a chance to queue keys.
  virtual void before_key_check() = 0;
  // While keys are typed unseen: how many key_pressed calls from now on
  // will surely type nothing, with nothing waiting (0: not known).
  virtual int64_t quiet_key_checks() { return 0; }
  // That many key_pressed calls, at most quiet_key_checks(), count as made.
  virtual void skip_key_checks(int64_t /*count*/) {}
  // get_key returned the last code of a typed key (not a pushed-back one).
  virtual void key_read() {}
  // Called every drawing_tick_interval drawing operations.
  virtual void drawing_tick() {}
  // A beep was written to standard output.
  virtual void beep() {}
};

// Drawing operations between two drawing_tick calls.
constexpr int drawing_tick_interval = 1024;

// The backend in use; the headless backend until another is installed,
// and again after set_backend(nullptr).
Backend& backend();
void set_backend(Backend* backend);
