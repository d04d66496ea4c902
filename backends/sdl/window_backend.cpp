// The window backend: the in-memory screen shown in an SDL window, keys
// typed into the window fed to the key queue, the window's place kept for
// the next run.
#include "backends/sdl/window_backend.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/window_geometry.h"
#include "backends/sdl/window_icons.h"
#include "backends/sdl/window_identity.h"
#include "backends/sdl/window_output.h"
#include "backends/sdl/window_pointer.h"
#include "backends/sdl/window_snapshot.h"
#include "backends/sdl/window_sound.h"
#include "backends/sdl/window_state.h"
#include "keys/key_map.h"
#include "keys/key_pacer.h"
#include "keys/pointer_input.h"
#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/memory_screen.h"
#include "screen/screen.h"
#include "sessions/session_file.h"
#include "sessions/session_keys.h"
#include "sessions/session_store.h"

namespace {

// While the program works, events are read 60 times a second, and the
// screen is shown as often, or less often where showing is slow (a
// software renderer, a virtual display), so that showing takes no more than
// a fiftieth of the time: a drawing shown as it grows runs nearly as fast
// as one nobody sees. The key-poll path reads the clock only every so many
// calls.
constexpr uint64_t pumps_per_second = 60;
constexpr uint64_t show_time_share = 50;
constexpr uint32_t key_checks_per_clock_read = 32;
// While a tone plays, waiting for a key wakes this often to close the
// audio device after it.
constexpr int sound_check_interval_ms = 50;
// How long the title says where a saved screen went, or that recording stopped.
constexpr uint64_t save_notice_ms = 4000;

const char* program_name() { return program_invocation_short_name; }

// Printed at exit, after whatever the program itself says when its screen
// cannot open.
char exit_hint[640] = {};

// True when standard output and error end up in the same place (a terminal,
// one log), where the program's own text, written without a line end,
// would run into the hint.
bool output_shared() {
  struct stat out {
  }, err{};
  return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
         out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

void print_exit_hint() {
  std::fflush(stdout);
  if (standard_output_line_open() && output_shared()) std::fputc('\n', stderr);
  std::fputs(exit_hint, stderr);
}

void leave_hint(const char* what) {
  const bool first = exit_hint[0] == '\0';
  std::snprintf(exit_hint, sizeof exit_hint, "%s: %s\n", program_name(), what);
  if (first) std::atexit(print_exit_hint);
}

void leave_no_display_hint(const char* sdl_error) {
  char text[560] = {};
  std::snprintf(text, sizeof text,
                "no display found (%s); run it on a desktop, or without one under xvfb-run; "
                "replay makes pictures without a display (see man arboria-replay)",
                sdl_error);
  leave_hint(text);
}

// SDL falls back on drivers that draw into memory when no display is
// there; a window nobody can see or type into is no window.
bool shows_anything(const char* video_driver) {
  return video_driver != nullptr && std::strcmp(video_driver, "offscreen") != 0 &&
         std::strcmp(video_driver, "dummy") != 0;
}

// The title is UTF-8 ("Arboria designer — part 2 of 4"), and X takes it as
// the window's name only under a locale whose characters are; the program
// keeps C's, so the title is set under C.UTF-8's and the locale put back
// at once (SDL's keyboard code, run under it, misreads remapped keys).
void set_title(SDL_Window* window, const std::string& title) {
  const char* now = std::setlocale(LC_CTYPE, nullptr);
  const std::string before = now != nullptr ? now : "C";
  const bool switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  SDL_SetWindowTitle(window, title.c_str());
  if (switched) std::setlocale(LC_CTYPE, before.c_str());
}

// The usable part of every display.
std::vector<DisplayBounds> display_bounds() {
  std::vector<DisplayBounds> displays;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}

class WindowBackend final : public Backend {
 public:
  void set_options(const WindowOptions& options) { options_ = options; }
  void set_session(OpenSession session) { session_ = std::move(session); }
  void set_watch(const ProgramWatch& watch) { edits_.set_watch(watch); }
  bool open_screen() override;
  void close_screen() override;
  void wait_for_key() override;
  void before_key_check() override;
  void key_read() override;
  void drawing_tick() override;
  int64_t quiet_key_checks() override { return keyboard_waiting() ? 0 : keys_.quiet_key_checks(); }
  void skip_key_checks(int64_t count) override { keys_.skip_key_checks(count); }
  void beep() override;

 private:
  bool open_window();
  void destroy();
  void finish_resuming();
  void end_session();
  // Closing the window ends the program at once, whatever it is doing.
  [[noreturn]] void end_program();
  std::optional<WindowState> saved_state(const std::string& path);
  bool fullscreen() const;
  void note_windowed_place();
  void keep_state();
  void service_if_due();
  void pump_events();
  void pump_window_events();
  void handle_event(const SDL_Event& event);
  void handle_key(const SDL_KeyboardEvent& key);
  void handle_text(const SDL_TextInputEvent& text);
  void handle_pointer(const SDL_Event& event);
  bool pointer_waits();
  void toggle_fullscreen();
  void save_screen();
  void show_notice(const std::string& text);
  void restore_title_if_due();
  std::string state_title(bool working) const;
  void update_title(bool working);
  void carry_out_edit();
  int wait_timeout_ms() const;
  bool picture_stale() const;
  void present();
  void upload();
  SDL_Texture* enlarged(int scale);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The screen enlarged by a whole multiple, for the smoothed sizes between.
  SDL_Texture* enlarged_ = nullptr;
  int enlarged_scale_ = 0;
  bool text_follows_ = false;  // the last key pressed types text: take what it types
  std::string state_path_;     // "" while there is no window state to keep
  WindowState windowed_;       // the window's place when last out of full screen
  std::string title_;
  std::string picture_name_;
  uint64_t title_restore_at_ms_ = 0;  // while a notice is in the title: when it goes
  bool texture_current_ = false;      // the texture holds the screen as of shown_changes_
  uint32_t shown_changes_ = 0;
  bool redraw_wanted_ = false;  // the window was exposed or resized
  // Performance counter times of the next event read and show while working.
  uint64_t next_pump_ = 0;
  uint64_t next_show_ = 0;
  KeyPollPacer key_polls_{key_checks_per_clock_read};
  // The session: its keys typed first, without showing them, while
  // resuming; every key taken after them is recorded.
  OpenSession session_;
  SessionKeys keys_;
  bool recorded_any_ = false;
  // Undo and redo: the steps so far, and an edit asked for that waits until
  // the keys typed before it are read.
  SessionEdits edits_;
  std::string shown_title_;
  // The mouse and the fingers, through the program's pointer hook, over
  // the picture where it was last shown.
  WindowPointer pointer_;
  PictureRect shown_;
};

// A run whose window cannot open takes no key, so its new session goes.
bool WindowBackend::open_screen() {
  if (open_window()) return true;
  end_session();
  return false;
}

bool WindowBackend::open_window() {
  if (window_ != nullptr) return true;
  // Ctrl+C in the terminal keeps its usual meaning.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without its runtime folder Wayland cannot connect, and trying only
  // prints a complaint of its own.
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    leave_no_display_hint(SDL_GetError());
    return false;
  }
  if (!shows_anything(SDL_GetCurrentVideoDriver())) {
    leave_no_display_hint("only an invisible video driver is available");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  const WindowIdentity identity = window_identity(program_name());
  title_ = identity.title;
  picture_name_ = identity.picture_name;
  int scale = 1;
  SDL_Rect desktop{};
  if (SDL_GetDisplayUsableBounds(0, &desktop) == 0) {
    scale = initial_window_scale(desktop.w, desktop.h);
  }
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  int width = screen_width * scale;
  int height = screen_height * scale;
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  const std::string state_path = window_state_path();
  if (const std::optional<WindowState> saved = saved_state(state_path)) {
    // A place kept on a display since taken away, or a size kept from a
    // larger desktop, gives way to a centred window that fits.
    const WindowState place = opening_place(*saved, display_bounds(), width, height);
    x = place.x;
    y = place.y;
    width = place.width;
    height = place.height;
    if (saved->fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ = SDL_CreateWindow(title_.c_str(), x, y, width, height, flags);
  if (window_ != nullptr && identity.icon != nullptr) {
    // SDL only reads the pixels, copying them for the window system.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(identity.icon), window_icon_size, window_icon_size, 32,
        window_icon_size * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screen_width, screen_height);
  }
  if (texture_ == nullptr) {
    char text[400] = {};
    std::snprintf(text, sizeof text, "the window could not open (%s)", SDL_GetError());
    leave_hint(text);
    destroy();
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);  // crisp pixels at any scale
  SDL_SetWindowMinimumSize(window_, screen_width, screen_height);
  if (options_.keys_by_position) {
    SDL_StopTextInput();  // no input method pops up
  } else {
    SDL_StartTextInput();
  }
  text_follows_ = false;
  texture_current_ = false;
  state_path_ = state_path;
  if (!session_.keys.empty()) {
    edits_.load(session_.keys);
    keys_.resume(std::move(session_.keys));
    session_.keys.clear();
    set_title(window_, title_ + " (resuming the session)");
  } else {
    update_title(false);
  }
  windowed_ = {};
  if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
    note_windowed_place();
  } else {
    // Out of full screen it goes where it would have opened.
    SDL_Rect bounds{};
    const bool centred = x == SDL_WINDOWPOS_CENTERED && SDL_GetDisplayBounds(0, &bounds) == 0;
    windowed_ = {centred ? bounds.x + (bounds.w - width) / 2 : x,
                 centred ? bounds.y + (bounds.h - height) / 2 : y, width, height, false};
  }
  present();
  return true;
}

// The state this program's window had at the end of its last run, if the
// file at path keeps one; a file that cannot serve is reported once and left
// as it is until there is a state to write in its place.
std::optional<WindowState> WindowBackend::saved_state(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::string problem;
  const std::optional<WindowStates> states = read_window_states(path, &problem);
  if (!states) {
    std::fprintf(stderr, "%s: ignored the window settings in %s (%s)\n", program_name(),
                 path.c_str(), problem.c_str());
    return std::nullopt;
  }
  const auto found = states->find(picture_name_);
  if (found == states->end()) return std::nullopt;
  return found->second;
}

bool WindowBackend::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowBackend::note_windowed_place() {
  if (fullscreen()) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

// Writes the window's state into the file, among the other programs'
// states there, unless it holds that state already.
void WindowBackend::keep_state() {
  if (window_ == nullptr || state_path_.empty()) return;
  note_windowed_place();
  WindowState state = windowed_;
  state.fullscreen = fullscreen();
  std::string ignored;
  WindowStates states = read_window_states(state_path_, &ignored).value_or(WindowStates{});
  const auto found = states.find(picture_name_);
  if (found != states.end() && found->second == state) return;
  states[picture_name_] = state;
  const std::string problem = save_window_states(state_path_, states);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s: could not keep the window's place in %s: %s\n", program_name(),
                 state_path_.c_str(), problem.c_str());
  }
}

void WindowBackend::end_program() {
  keep_state();
  end_session();
  std::fflush(nullptr);
  std::_Exit(0);
}

// The program quits: the session says so, so that resuming it goes back to
// where the quitting key was given.
void WindowBackend::close_screen() {
  if (!keys_.resuming() && session_.fd >= 0) {
    record_session_line(session_, std::string(session_quit_line) + "\n");
  }
  end_session();
  destroy();
}

// A session in which no key changed what the program edits is not kept,
// unless it starts from a design of its own, which the user opened.
void WindowBackend::end_session() {
  const bool kept = edits_.active() ? edits_.history().can_undo() || !session_.design_text.empty()
                                    : recorded_any_;
  close_session(session_, kept);
}

// The session's keys are all typed: what they made shows, and the keyboard
// is the user's.
void WindowBackend::finish_resuming() {
  if (window_ == nullptr) return;
  shown_title_.clear();
  update_title(false);
  present();
}

void WindowBackend::destroy() {
  keep_state();
  state_path_.clear();
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  enlarged_ = nullptr;
  enlarged_scale_ = 0;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  title_restore_at_ms_ = 0;
  pointer_.free_cursors();
  // SDL stays initialised: the program ends soon after, and quitting would
  // unload the display libraries with their memory still in use.
}

void WindowBackend::wait_for_key() {
  if (window_ == nullptr) {
    // No window, no keyboard: the key can never come.
    if (exit_hint[0] == '\0') leave_hint("no window is open to type a key into");
    end_session();
    std::exit(1);
  }
  if (keys_.resuming()) {
    if (keys_.type_from_session()) return;
    finish_resuming();
  }
  edits_.look();
  update_title(false);
  keys_.set_typing_while(TypedWhile::waiting);
  pump_events();
  if (edits_.asked_and_due()) carry_out_edit();
  if (keyboard_waiting()) {
    keys_.set_typing_while(TypedWhile::working);
    return;
  }
  present();
  pointer_.refresh_cursor(window_, renderer_, shown_);
  while (!keyboard_waiting()) {
    SDL_Event event;
    const int timeout_ms = wait_timeout_ms();
    const int got =
        timeout_ms >= 0 ? SDL_WaitEventTimeout(&event, timeout_ms) : SDL_WaitEvent(&event);
    sound_release_if_done();
    restore_title_if_due();
    if (got == 0) continue;
    handle_event(event);
    pump_events();
    if (edits_.asked_and_due()) carry_out_edit();
    if (picture_stale()) present();
  }
  keys_.set_typing_while(TypedWhile::working);
  next_pump_ = SDL_GetPerformanceCounter() + SDL_GetPerformanceFrequency() / pumps_per_second;
  next_show_ = next_pump_;
}

void WindowBackend::before_key_check() {
  keys_.key_check();
  if (!key_polls_.clock_due()) return;
  keys_.set_typing_while(TypedWhile::key_check);
  service_if_due();
  keys_.set_typing_while(TypedWhile::working);
}

void WindowBackend::key_read() {
  bool resumed = false;
  const std::string line = keys_.key_read(&resumed);
  edits_.key_read(line);
  if (resumed) finish_resuming();
  if (line.empty() || session_.fd < 0) return;
  if (record_session_line(session_, line)) {
    recorded_any_ = true;
  } else {
    show_notice("The session is no longer recorded: " + session_.stopped_because);
  }
}

void WindowBackend::drawing_tick() { service_if_due(); }

void WindowBackend::beep() {
  if (window_ != nullptr && !options_.mute && !keys_.resuming()) sound_beep();
}

void WindowBackend::service_if_due() {
  if (window_ == nullptr) return;
  const uint64_t start = SDL_GetPerformanceCounter();
  if (start < next_pump_) return;
  const uint64_t interval = SDL_GetPerformanceFrequency() / pumps_per_second;
  next_pump_ = start + interval;
  if (keys_.resuming()) {
    pump_window_events();
    return;
  }
  pump_events();
  if (edits_.asked_and_due()) carry_out_edit();
  sound_release_if_done();
  restore_title_if_due();
  update_title(true);
  if (start < next_show_ || !picture_stale()) return;
  present();
  const uint64_t end = SDL_GetPerformanceCounter();
  next_show_ = next_turn_time(start, end, interval, show_time_share);
}

void WindowBackend::pump_events() {
  SDL_Event event;
  // After a Ctrl+Z or Ctrl+Y the rest wait in SDL's queue for the run that
  // the edit starts.
  while (window_ != nullptr && !edits_.asked() && !pointer_waits() && SDL_PollEvent(&event) != 0) {
    handle_event(event);
  }
}

// What the pointer types is found from the screen as the keys before it
// leave it, so a pointer event waits in SDL's queue while typed keys do.
bool WindowBackend::pointer_waits() {
  if (!keyboard_waiting() || pointer_hook() == nullptr) return false;
  SDL_PumpEvents();
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 &&
         WindowPointer::is_pointer_event(next.type);
}

// While a session is being typed, the window can still be closed; keys
// wait in SDL's queue and come after the session's.
void WindowBackend::pump_window_events() {
  SDL_PumpEvents();
  SDL_Event event;
  while (window_ != nullptr &&
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_SYSWMEVENT) > 0) {
    handle_event(event);
  }
}

void WindowBackend::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      end_program();
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          end_program();
        case SDL_WINDOWEVENT_MOVED:
          note_windowed_place();
          break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          note_windowed_place();
          redraw_wanted_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_wanted_ = true;
          break;
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
          handle_pointer(event);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      handle_key(event.key);
      break;
    case SDL_TEXTINPUT:
      handle_text(event.text);
      break;
    default:
      if (WindowPointer::is_pointer_event(event.type)) handle_pointer(event);
      break;
  }
}

void WindowBackend::handle_key(const SDL_KeyboardEvent& key) {
  const uint16_t mod = key.keysym.mod;
  KeyModifiers modifiers;
  modifiers.shift = (mod & KMOD_SHIFT) != 0;
  modifiers.ctrl = (mod & KMOD_CTRL) != 0;
  modifiers.alt = (mod & KMOD_ALT) != 0;
  modifiers.caps_lock = (mod & KMOD_CAPS) != 0;
  modifiers.num_lock = (mod & KMOD_NUM) != 0;
  if (edits_.active()) {
    const SDL_Keycode sym = key.keysym.sym;
    const char letter = options_.keys_by_position  ? letter_at(key.keysym.scancode)
                        : sym >= 'a' && sym <= 'z' ? static_cast<char>(sym)
                                                   : '\0';
    const KeyAction edit = edit_action(letter, modifiers);
    if (edit != KeyAction::none) {
      text_follows_ = false;
      edits_.ask(edit == KeyAction::undo ? Edit::undo : Edit::redo);
      return;
    }
  }
  if (!options_.keys_by_position) {
    // The text such a key types follows this event; any other key's text,
    // as Alt+A's "a", is dropped, so that no key arrives twice.
    KeyModifiers left_alt = modifiers;
    left_alt.alt = (mod & KMOD_LALT) != 0;
    text_follows_ = key_types_text(key.keysym.scancode, left_alt);
    if (text_follows_) return;
  }
  const KeyPress press = key_of_position(key.keysym.scancode, modifiers);
  switch (press.action) {
    case KeyAction::none:
      break;
    case KeyAction::code:
    case KeyAction::extended:
      for (const ScriptKey& typed : press.keys) type_user_key(typed, false, edits_, keys_);
      break;
    // A held platform key acts once.
    case KeyAction::toggle_fullscreen:
      if (key.repeat == 0) toggle_fullscreen();
      break;
    case KeyAction::save_screen:
      if (key.repeat == 0) save_screen();
      break;
    case KeyAction::undo:
    case KeyAction::redo:
      break;  // found above
  }
}

void WindowBackend::handle_text(const SDL_TextInputEvent& text) {
  if (!text_follows_) return;
  for (const ScriptKey& typed : key_of_text(text.text).keys)
    type_user_key(typed, false, edits_, keys_);
}

// The keys the pointer's hook types, as the keyboard's are typed.
void WindowBackend::handle_pointer(const SDL_Event& event) {
  const PointerReply reply = pointer_.handle(event, window_, renderer_, shown_);
  bool joins = reply.joins_gesture;
  for (const ScriptKey& key : reply.keys) {
    type_user_key(key, joins, edits_, keys_);
    joins = true;
  }
}

// Out of full screen the window takes back its place from before: without
// a window manager nothing else would, and the size of the screen would
// stay and be kept for the next run.
void WindowBackend::toggle_fullscreen() {
  if (!fullscreen()) {
    note_windowed_place();
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    const WindowState before = windowed_;
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, before.width, before.height);
    SDL_SetWindowPosition(window_, before.x, before.y);
    windowed_ = before;
  }
  redraw_wanted_ = true;
}

// Where the picture went, or why it did not, on standard error and for a
// while in the title.
void WindowBackend::save_screen() {
  const SnapshotResult result = save_screen_snapshot(picture_name_);
  std::fprintf(stderr, "%s\n", result.message.c_str());
  show_notice(result.message);
}

// A notice in the title for a few seconds.
void WindowBackend::show_notice(const std::string& text) {
  if (window_ == nullptr) return;
  set_title(window_, text);
  title_restore_at_ms_ = std::max<uint64_t>(SDL_GetTicks64() + save_notice_ms, 1);
}

void WindowBackend::restore_title_if_due() {
  if (title_restore_at_ms_ == 0 || SDL_GetTicks64() < title_restore_at_ms_) return;
  title_restore_at_ms_ = 0;
  shown_title_.clear();
  update_title(false);
}

// "Arboria designer — part 2 of 4 — tree.keys": the program's state, while it
// waits or works, and the session's file.
std::string WindowBackend::state_title(bool working) const {
  std::string title = title_;
  const std::string state = edits_.title_state(working);
  if (!state.empty()) title += " \u2014 " + state;
  if (!options_.title_note.empty()) title += " \u2014 " + options_.title_note;
  return title;
}

// Set only when it changes, and not over a notice or while resuming.
void WindowBackend::update_title(bool working) {
  if (window_ == nullptr || keys_.resuming() || title_restore_at_ms_ != 0) return;
  const std::string title = state_title(working);
  if (title == shown_title_) return;
  shown_title_ = title;
  set_title(window_, title);
}

// Ctrl+Z or Ctrl+Y, once every key typed before it is read: the session
// file rewritten to the keys left, and the program run again on them,
// unseen. Nothing to undo or redo, or a file that cannot be rewritten,
// beeps as the program's refusals do.
void WindowBackend::carry_out_edit() {
  EditHistory after;
  if (!edits_.take_asked(&after)) {
    ::beep();
    return;
  }
  if (!replace_session_keys(session_, after.text())) {
    show_notice("Cannot rewrite the session file (see standard error)");
    ::beep();
    return;
  }
  edits_.restart_with(std::move(after), keys_);
}

// How long waiting for a key may sleep before something is due: -1 for as
// long as it takes.
int WindowBackend::wait_timeout_ms() const {
  int timeout_ms = sound_playing() ? sound_check_interval_ms : -1;
  if (title_restore_at_ms_ != 0) {
    const uint64_t now = SDL_GetTicks64();
    const uint64_t left = title_restore_at_ms_ > now ? title_restore_at_ms_ - now : 0;
    const int left_ms = static_cast<int>(std::min<uint64_t>(left, save_notice_ms)) + 1;
    timeout_ms = timeout_ms < 0 ? left_ms : std::min(timeout_ms, left_ms);
  }
  return timeout_ms;
}

bool WindowBackend::picture_stale() const {
  return redraw_wanted_ || !texture_current_ || memory_screen.changes != shown_changes_;
}

void WindowBackend::present() {
  if (!texture_current_ || memory_screen.changes != shown_changes_) upload();
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  Presentation shown = presentation(output_width, output_height, options_.scale);
  SDL_Texture* source = texture_;
  if (shown.smoothed) {
    // Enlarged with nearest sampling first, then smoothed down: each screen
    // pixel stays a sharp block, blended only at its edges.
    source = enlarged(shown.enlarge);
    if (source != nullptr && SDL_SetRenderTarget(renderer_, source) == 0) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
    } else {
      source = texture_;
      shown.picture = picture_rect(output_width, output_height);
    }
  }
  const PictureRect& picture = shown.picture;
  const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the borders
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &target);
  SDL_RenderPresent(renderer_);
  shown_ = picture;
  redraw_wanted_ = false;
}

// The render target for the screen enlarged by scale, made when the scale
// changes; nullptr where the renderer has no targets.
SDL_Texture* WindowBackend::enlarged(int scale) {
  if (enlarged_ != nullptr && enlarged_scale_ == scale) return enlarged_;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlarged_ = nullptr;
  enlarged_scale_ = 0;
  if (SDL_RenderTargetSupported(renderer_) == SDL_FALSE) return nullptr;
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                screen_width * scale, screen_height * scale);
  if (enlarged_ == nullptr) return nullptr;
  SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  enlarged_scale_ = scale;
  return enlarged_;
}

// The screen's palette indices through the palette into the texture.
void WindowBackend::upload() {
  uint32_t colors[screen_color_count] = {};
  for (int i = 0; i < screen_color_count; ++i) {
    const Rgb6& c = memory_screen.palette[i];
    colors[i] = 0xFF000000u | static_cast<uint32_t>(widen_component(c.red)) << 16 |
                static_cast<uint32_t>(widen_component(c.green)) << 8 | widen_component(c.blue);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < screen_height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                            static_cast<ptrdiff_t>(y) * pitch);
    const uint8_t* indices = memory_screen.pixels[y];
    for (int x = 0; x < screen_width; ++x) row[x] = colors[indices[x] & 0x0F];
  }
  SDL_UnlockTexture(texture_);
  shown_changes_ = memory_screen.changes;
  texture_current_ = true;
}

WindowBackend window_backend;

}  // namespace

void install_window_backend(const WindowOptions& options, OpenSession session,
                            const ProgramWatch& watch) {
  window_backend.set_options(options);
  window_backend.set_session(std::move(session));
  window_backend.set_watch(watch);
  watch_standard_output();
  set_backend(&window_backend);
}
