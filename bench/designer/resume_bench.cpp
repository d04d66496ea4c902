// Resuming a long session in a window against replaying it headless: the
// largest design, 10,000 edits and a dozen Draws, typed unseen in both; and
// an undo right after the resume, which runs the session again less its
// last step. Needs a display (run it under xvfb-run).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sdl/window_backend.h"
#include "designer/design_state.h"
#include "designer/designer.h"
#include "designer/session_kind.h"
#include "designer/session_summary.h"
#include "keys/key_script.h"
#include "screen/headless.h"
#include "screen/headless_run.h"
#include "sessions/session_store.h"
#include "tests/support/reset_designer.h"

namespace {

// The keys: build the largest design, then edits with a Draw (and the key
// that ends its picture) every 800, and Quit so that the run ends.
std::vector<ScriptKey> session_keys() {
  std::ifstream file(LARGEST_DESIGN_KEYS);
  std::ostringstream text;
  text << file.rdbuf();
  std::string script = text.str();
  script.erase(script.rfind('d'));  // the file ends with a Draw of its own
  for (int edit = 0; edit < 10000; ++edit) {
    script += "+-*/;'[]"[edit % 8];
    if (edit % 800 == 799) script += "dx";
  }
  script += "<Esc>";
  std::vector<ScriptKey> keys;
  std::string error;
  if (!parse_key_file(script, keys, error)) std::abort();
  return keys;
}

void BM_ReplaySession(benchmark::State& state) {
  const std::vector<ScriptKey> keys = session_keys();
  for (auto _ : state) {
    reset_designer();
    run_headless_program(designer_main, keys, nullptr);
  }
}

void BM_ResumeSessionInWindow(benchmark::State& state) {
  static char settings[] = "/tmp/arboria-bench-XXXXXX";
  if (mkdtemp(settings) != nullptr) setenv("XDG_CONFIG_HOME", settings, 1);
  const std::vector<ScriptKey> keys = session_keys();
  for (auto _ : state) {
    reset_designer();
    start_headless({});  // a fresh screen and key queue
    OpenSession session;
    session.keys = keys;  // typed unseen, then Quit ends the run
    install_window_backend({}, std::move(session));
    if (designer_main() != 0) {
      state.SkipWithError("no window could be opened (no display; try xvfb-run)");
      return;
    }
  }
}

// A million edits on the tree, replayed as they are and with each key's
// step found as the live backends find it (the watch of the designer's
// record): the cost of undo's bookkeeping on a long session.
std::vector<ScriptKey> million_edits() {
  std::vector<ScriptKey> keys;
  for (int edit = 0; edit < 1000000; ++edit) {
    keys.push_back({.code = static_cast<uint8_t>("+-*/;'[]"[edit % 8])});
  }
  return keys;
}

void BM_ReplayMillionEdits(benchmark::State& state) {
  const std::vector<ScriptKey> keys = million_edits();
  for (auto _ : state) {
    reset_designer();
    run_headless_program(designer_main, keys, nullptr);
  }
}

void BM_ReplayMillionEditsFindingSteps(benchmark::State& state) {
  const std::vector<ScriptKey> keys = million_edits();
  for (auto _ : state) {
    const SessionSummary summary = summarize_session(keys);
    benchmark::DoNotOptimize(summary.steps);
  }
}

// A key pressed on the window, for the backend's next look at its events.
void push_key(SDL_Scancode scancode, SDL_Keycode sym, uint16_t modifiers) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

// The same resume, recorded into a session file, then Ctrl+Z and ESC as
// soon as it is typed. undo_alone: the time is that of the undo alone, from
// the Ctrl+Z carried out (the file rewritten, the program started again) to
// the end of the run its ESC quits; else the whole run's, whose time beyond
// BM_ResumeSessionInWindow's is the undo's.
void undo_after_resume(benchmark::State& state, bool undo_alone) {
  static char folder[] = "/tmp/arboria-bench-XXXXXX";
  if (folder[sizeof folder - 2] == 'X' && mkdtemp(folder) == nullptr) std::abort();
  setenv("XDG_CONFIG_HOME", folder, 1);
  std::vector<ScriptKey> keys = session_keys();
  keys.pop_back();  // no Quit: the ESC comes after the undo
  std::string text = std::string(designer_sessions.header) + "\n";
  for (const ScriptKey& key : keys) text += script_text(key) + "\n";
  const std::string path = std::string(folder) + "/largest.keys";
  const ProgramWatch watch{design_changed_since_last_look, picture_on_screen, design_title_state};
  for (auto _ : state) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    OpenSession session;
    if (open_session({.mode = SessionRequest::Mode::file, .path = path, .kind = designer_sessions},
                     &session)) {
      state.SkipWithError("the session file could not be opened");
      return;
    }
    reset_designer();
    start_headless({});
    install_window_backend({}, std::move(session), watch);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError("no display (try xvfb-run)");
      return;
    }
    push_key(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL);
    push_key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE);
    const auto started = std::chrono::steady_clock::now();
    auto undone = started;
    int status = -1;
    while (status < 0) {
      try {
        status = designer_main();
      } catch (const RestartProgram&) {
        undone = std::chrono::steady_clock::now();
        reset_designer();
      }
    }
    const auto ended = std::chrono::steady_clock::now();
    if (status != 0 || undone == started) {
      state.SkipWithError("no window could be opened, or no undo (no display; try xvfb-run)");
      return;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(ended - (undo_alone ? undone : started)).count());
  }
}

void BM_UndoAfterResumeInWindow(benchmark::State& state) { undo_after_resume(state, false); }

// The undo alone, on the largest design after its 10,000 edits and a dozen
// Draws: it rides on typing unseen, as a resume does.
void BM_UndoOnLargestDesignInWindow(benchmark::State& state) { undo_after_resume(state, true); }

}  // namespace

BENCHMARK(BM_ReplaySession)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ResumeSessionInWindow)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UndoAfterResumeInWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_UndoOnLargestDesignInWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_ReplayMillionEdits)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReplayMillionEditsFindingSteps)->Unit(benchmark::kMillisecond)->Iterations(2);
