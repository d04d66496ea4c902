// The browser backend. The program runs on the page's own thread: while it
// waits for a key it sleeps (Asyncify), and while it works it lets the page
// run about 60 times a second at its keyboard polls, so that a long Draw
// shows as it grows, the page never freezes and ESC can reach the program.
#include "backends/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/web/canvas_picture.h"
#include "backends/web/web_keys.h"
#include "backends/web/web_page.h"
#include "backends/web/web_session.h"
#include "keys/key_pacer.h"
#include "keys/pointer_input.h"
#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/memory_screen.h"
#include "screen/screen.h"
#include "sessions/session_file.h"
#include "sessions/session_keys.h"

namespace {

// While the program works the page gets its moment 60 times a second, or
// less often where showing is slow (a software renderer, as in headless
// browsers), so that the moments take no more than a tenth of the time.
constexpr double yield_interval_ms = 1000.0 / 60;
constexpr double yield_time_share = 10;
// While a session is typed again nothing shows: the page only has to stay
// responsive, and gets its moment 10 times a second.
constexpr double resuming_yield_interval_ms = 100;
// The key-poll path reads the clock only every so many calls.
constexpr uint32_t key_checks_per_clock_read = 256;
constexpr uint32_t resumed_keys_per_clock_read = 32;
// The longest UTF-8 text one key types, with its ending zero.
constexpr int32_t key_text_size = 16;

class WebBackend final : public Backend {
 public:
  void set_sessions(std::optional<SessionKind> sessions, DesignStarter start_design) {
    sessions_ = sessions;
    start_design_ = start_design;
  }
  void set_watch(const ProgramWatch& watch) { edits_.set_watch(watch); }
  void start_design_again();
  bool open_screen() override;
  void close_screen() override;
  void wait_for_key() override;
  void before_key_check() override;
  void key_read() override;
  int64_t quiet_key_checks() override { return keyboard_waiting() ? 0 : keys_.quiet_key_checks(); }
  void skip_key_checks(int64_t count) override { keys_.skip_key_checks(count); }
  // No drawing_tick: the drawing operations must never sleep (the build
  // leaves them out of Asyncify's work); the page gets its moments at the
  // keyboard polls instead, which every long drawing makes.
  void beep() override {
    if (!keys_.resuming()) web_page_beep();
  }

 private:
  void finish_resuming();
  void yield_if_due();
  void take_page_keys();
  void take_page_key();
  void take_page_pointer();
  void show();
  void tell_state(bool working);
  void carry_out_edit();

  std::optional<SessionKind> sessions_;  // none: nothing is kept
  DesignStarter start_design_ = nullptr;
  std::string design_text_;  // the session's own design, "" for the built-in one
  bool open_ = false;
  CanvasPicture picture_;
  bool shown_once_ = false;
  uint32_t shown_changes_ = 0;
  double next_yield_ms_ = 0;
  KeyPollPacer key_polls_{key_checks_per_clock_read};
  // A resumed session's keys come by the hundred thousand, each in well
  // under a millisecond: the clock is read at every so many.
  KeyPollPacer resumed_keys_{resumed_keys_per_clock_read};
  // The session: its keys typed first, without showing them, while
  // resuming; every key taken after them is recorded.
  SessionKeys keys_;
  // Undo and redo: the steps so far, and an edit asked for that waits until
  // the keys pressed before it are read.
  SessionEdits edits_;
  std::string told_state_;
  bool told_step_ = false;
};

bool WebBackend::open_screen() {
  if (open_) return true;
  web_page_open_screen();
  open_ = true;
  shown_once_ = false;
  picture_.forget();
  if (sessions_) {
    std::vector<ScriptKey> keys = start_web_session(*sessions_, start_design_, &design_text_);
    edits_.load(keys);
    if (!keys.empty()) {
      keys_.resume(std::move(keys));
      web_page_resuming(1);
    }
  }
  return true;
}

// The program quits: the session says so, so that going on with it goes
// back to where the quitting key was given.
void WebBackend::close_screen() {
  if (!open_) return;
  if (sessions_ && !keys_.resuming()) {
    record_web_session_line(std::string(session_quit_line) + "\n");
  }
  show();
  web_page_close_screen();
  open_ = false;
}

// The session's keys are all typed: what they made shows, and the keyboard
// is the visitor's.
void WebBackend::finish_resuming() {
  web_page_resuming(0);
  show();
  tell_state(false);
}

void WebBackend::wait_for_key() {
  if (keys_.resuming()) {
    // A long session of edits alone polls no keyboard.
    if (resumed_keys_.clock_due()) yield_if_due();
    if (keys_.type_from_session()) return;
    finish_resuming();
  }
  edits_.look();
  tell_state(false);
  keys_.set_typing_while(TypedWhile::waiting);
  take_page_keys();
  if (edits_.asked_and_due()) carry_out_edit();
  while (!keyboard_waiting()) {
    show();
    web_page_wait_for_key();
    take_page_keys();
    if (edits_.asked_and_due()) carry_out_edit();
  }
  keys_.set_typing_while(TypedWhile::working);
  next_yield_ms_ = emscripten_get_now() + yield_interval_ms;
}

void WebBackend::before_key_check() {
  keys_.key_check();
  if (!key_polls_.clock_due()) return;
  keys_.set_typing_while(TypedWhile::key_check);
  yield_if_due();
  keys_.set_typing_while(TypedWhile::working);
}

void WebBackend::key_read() {
  bool resumed = false;
  const std::string line = keys_.key_read(&resumed);
  edits_.key_read(line);
  if (resumed) finish_resuming();
  if (sessions_ && !line.empty()) record_web_session_line(line);
}

// While a session is typed again the page only gets its moment: nothing
// shows and the visitor's keys wait until it is done.
void WebBackend::yield_if_due() {
  const double start_ms = emscripten_get_now();
  if (start_ms < next_yield_ms_) return;
  if (!keys_.resuming()) show();
  web_page_yield();
  if (!keys_.resuming()) {
    take_page_keys();
    if (edits_.asked_and_due()) carry_out_edit();
    tell_state(true);
  }
  const double end_ms = emscripten_get_now();
  const double interval_ms = keys_.resuming() ? resuming_yield_interval_ms : yield_interval_ms;
  next_yield_ms_ = next_turn_time(start_ms, end_ms, interval_ms, yield_time_share);
}

// The page's keys and pointer events in the order they came; what the
// pointer types is found from the screen as the keys before it leave it, so
// a pointer event waits while typed keys do.
void WebBackend::take_page_keys() {
  // After a Ctrl+Z or Ctrl+Y the rest wait on the page for the run that the
  // edit starts.
  while (!edits_.asked()) {
    const int32_t kind = web_page_input_kind();
    if (kind == page_input_key) {
      take_page_key();
    } else if (kind == page_input_pointer && !keyboard_waiting()) {
      take_page_pointer();
    } else {
      return;
    }
  }
}

void WebBackend::take_page_pointer() {
  double values[page_pointer_values] = {};
  web_page_next_pointer(values);
  const PointerHook hook = pointer_hook();
  if (hook == nullptr) return;
  for (const double value : values) {
    if (!std::isfinite(value)) return;
  }
  const double action = values[page_pointer_action];
  const double button = values[page_pointer_button];
  if (!(action >= 0 && action <= static_cast<double>(PointerAction::touch_up)) ||
      !(button >= 0 && button <= static_cast<double>(PointerButton::right))) {
    return;
  }
  PointerEvent event;
  event.action = static_cast<PointerAction>(static_cast<uint8_t>(action));
  event.x = values[page_pointer_x];
  event.y = values[page_pointer_y];
  event.button = static_cast<PointerButton>(static_cast<uint8_t>(button));
  const auto modifiers = static_cast<int32_t>(values[page_pointer_modifiers]);
  event.shift = (modifiers & page_shift) != 0;
  event.ctrl = (modifiers & page_ctrl) != 0;
  event.alt = (modifiers & page_alt) != 0;
  event.wheel = static_cast<int32_t>(std::clamp(values[page_pointer_wheel], -100.0, 100.0));
  event.finger = static_cast<int64_t>(std::clamp(values[page_pointer_finger], -1e15, 1e15));
  const PointerReply reply = hook(event);
  web_page_set_cursor(static_cast<int32_t>(reply.cursor));
  bool joins = reply.joins_gesture;
  for (const ScriptKey& key : reply.keys) {
    type_user_key(key, joins, edits_, keys_);
    joins = true;
  }
}

void WebBackend::take_page_key() {
  int32_t scancode = 0;
  int32_t modifiers = 0;
  char text[key_text_size] = {};
  if (web_page_next_key(&scancode, &modifiers, text, key_text_size) != 0) {
    PageKey key;
    key.scancode = scancode;
    key.modifiers.shift = (modifiers & page_shift) != 0;
    key.modifiers.ctrl = (modifiers & page_ctrl) != 0;
    key.modifiers.alt = (modifiers & page_alt) != 0;
    key.modifiers.caps_lock = (modifiers & page_caps_lock) != 0;
    key.modifiers.num_lock = (modifiers & page_num_lock) != 0;
    key.text = text;
    if (edits_.active()) {
      const char typed = key.text.size() == 1 ? key.text[0] : '\0';
      const char letter = typed >= 'A' && typed <= 'Z'   ? static_cast<char>(typed - 'A' + 'a')
                          : typed >= 'a' && typed <= 'z' ? typed
                                                         : letter_at(scancode);
      const KeyAction edit = edit_action(letter, key.modifiers);
      if (edit != KeyAction::none) {
        edits_.ask(edit == KeyAction::undo ? Edit::undo : Edit::redo);
        return;
      }
    }
    const KeyPress result = translate_page_key(key);
    switch (result.action) {
      case KeyAction::none:
        break;
      case KeyAction::code:
      case KeyAction::extended:
        for (const ScriptKey& typed : result.keys) type_user_key(typed, false, edits_, keys_);
        break;
      case KeyAction::toggle_fullscreen:
        web_page_toggle_fullscreen();
        break;
      case KeyAction::save_screen:
        show();
        web_page_save_picture();
        break;
      case KeyAction::undo:
      case KeyAction::redo:
        break;  // found above
    }
  }
}

// The rows that changed since the canvas last showed the screen.
void WebBackend::show() {
  if (!open_ || (shown_once_ && memory_screen.changes == shown_changes_)) return;
  const ChangedRows rows = picture_.update(memory_screen);
  if (rows.count > 0) web_page_show(picture_.rgba(), rows.first, rows.count);
  shown_changes_ = memory_screen.changes;
  shown_once_ = true;
}

// The line under the canvas, told when it changes.
void WebBackend::tell_state(bool working) {
  if (!edits_.active() || keys_.resuming()) return;
  const std::string state = edits_.title_state(working);
  const bool step = edits_.history().can_undo();
  if (state == told_state_ && step == told_step_) return;
  told_state_ = state;
  told_step_ = step;
  web_page_state(state.c_str(), step ? 1 : 0);
}

// Ctrl+Z or Ctrl+Y, once every key pressed before it is read: the kept
// session becomes the keys left and the program runs again on them, unseen.
// Nothing to undo or redo beeps as the program's refusals do.
void WebBackend::carry_out_edit() {
  EditHistory after;
  if (!edits_.take_asked(&after)) {
    ::beep();
    return;
  }
  if (sessions_)
    web_page_session_keep(
        (std::string(sessions_->header) + "\n" + session_design_lines(design_text_) + after.text())
            .c_str());
  told_state_.clear();
  edits_.restart_with(std::move(after), keys_);
}

void WebBackend::start_design_again() {
  if (design_text_.empty() || start_design_ == nullptr) return;
  std::string ignored;
  start_design_(design_text_, "its design", &ignored);
}

WebBackend web_backend;

}  // namespace

void install_web_backend(std::optional<SessionKind> sessions, DesignStarter start_design,
                         const ProgramWatch& watch) {
  web_backend.set_sessions(sessions, start_design);
  web_backend.set_watch(watch);
  set_backend(&web_backend);
}

void start_web_design_again() { web_backend.start_design_again(); }
