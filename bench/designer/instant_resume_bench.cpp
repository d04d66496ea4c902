// Resuming sessions as a user meets them: the largest design with 10,000
// edits and a dozen Draws, and a session of a million editing keys read
// from its file, each resumed in a window and replayed headless without a
// trace. Needs a display for the window (run it under xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sdl/window_backend.h"
#include "designer/designer.h"
#include "designer/session_kind.h"
#include "keys/key_script.h"
#include "screen/headless.h"
#include "screen/headless_run.h"
#include "sessions/session_file.h"
#include "tests/support/reset_designer.h"

namespace {

std::string largest_design_script() {
  std::ifstream file(LARGEST_DESIGN_KEYS);
  std::ostringstream text;
  text << file.rdbuf();
  std::string script = text.str();
  script.erase(script.rfind('d'));  // the file ends with a Draw of its own
  return script;
}

std::vector<ScriptKey> parsed(const std::string& script) {
  std::vector<ScriptKey> keys;
  std::string error;
  if (!parse_key_file(script, keys, error)) std::abort();
  return keys;
}

// The largest design, then edits with a Draw (and the key that ends its
// picture) every 800, and Quit so that the run ends.
std::vector<ScriptKey> largest_session_keys() {
  std::string script = largest_design_script();
  for (int edit = 0; edit < 10000; ++edit) {
    script += "+-*/;'[]"[edit % 8];
    if (edit % 800 == 799) script += "dx";
  }
  return parsed(script + "<Esc>");
}

// A session file as the designer writes it, one key a line: a million
// edits of the built-in tree, its parts and vertices chosen in turn.
std::string million_key_session_text() {
  static const char* const keys[] = {"*", "+", ";", "[", "<Up>",   "<Right>", "`",
                                     "/", "-", "'", "]", "<Down>", "<Left>",  "<Tab>"};
  std::string text = std::string(designer_sessions.header) + "\n";
  for (int key = 0; key < 1000000; ++key) {
    text += keys[key % 14];
    text += '\n';
  }
  return text;
}

std::vector<ScriptKey> session_file_keys(const std::string& text) {
  SessionText session;
  std::string error;
  if (!read_session_text(text, designer_sessions, session, error)) std::abort();
  session.keys.push_back(ScriptKey{.code = 27});  // Quit, so that the run ends
  return std::move(session.keys);
}

void replay(benchmark::State& state, const std::vector<ScriptKey>& keys) {
  for (auto _ : state) {
    reset_designer();
    run_headless_program(designer_main, keys, nullptr);
  }
}

bool resume_in_window(std::vector<ScriptKey> keys) {
  static char settings[] = "/tmp/arboria-bench-XXXXXX";
  static const bool made = mkdtemp(settings) != nullptr;
  if (made) setenv("XDG_CONFIG_HOME", settings, 1);
  reset_designer();
  start_headless({});  // a fresh screen and key queue
  OpenSession session;
  session.keys = std::move(keys);  // typed unseen, then Quit ends the run
  install_window_backend({}, std::move(session));
  return designer_main() == 0;
}

void BM_ReplayLargestSession(benchmark::State& state) { replay(state, largest_session_keys()); }

void BM_ResumeLargestSessionInWindow(benchmark::State& state) {
  const std::vector<ScriptKey> keys = largest_session_keys();
  for (auto _ : state) {
    if (!resume_in_window(keys)) {
      state.SkipWithError("no window could be opened (no display; try xvfb-run)");
      return;
    }
  }
}

void BM_ReplayMillionKeySession(benchmark::State& state) {
  replay(state, session_file_keys(million_key_session_text()));
}

// From the file's text: reading it is part of resuming.
void BM_ResumeMillionKeySessionInWindow(benchmark::State& state) {
  const std::string text = million_key_session_text();
  for (auto _ : state) {
    if (!resume_in_window(session_file_keys(text))) {
      state.SkipWithError("no window could be opened (no display; try xvfb-run)");
      return;
    }
  }
}

}  // namespace

BENCHMARK(BM_ReplayLargestSession)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResumeLargestSessionInWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplayMillionKeySession)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResumeMillionKeySessionInWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
