// A session recorded from keys that arrive at any moment, while designer
// waits or works, replays call for call: the recording's <after N> hands
// each key over exactly where the live run took it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "designer/designer.h"
#include "screen/backend.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/trace.h"
#include "sessions/key_recording.h"
#include "tests/support/captured_output.h"
#include "tests/support/program_run.h"
#include "tests/support/reset_designer.h"

namespace {

// A key as a person gives it: while the program waits, or at a moment of
// its work counted in key checks or drawing ticks since the start.
struct LiveKey {
  ScriptKey key;
  TypedWhile when = TypedWhile::waiting;
  int64_t at = 0;
};

// Types the keys at their moments, in order, and records what is taken.
class LiveBackend final : public Backend {
 public:
  explicit LiveBackend(std::vector<LiveKey> keys) : keys_(std::move(keys)) {}

  bool open_screen() override { return true; }
  void close_screen() override {}
  void wait_for_key() override {
    if (next_ >= keys_.size()) throw ScriptFinished{};
    type(TypedWhile::waiting);  // its moment came, or comes while nothing happens
  }
  void before_key_check() override {
    recording_.key_check();
    ++checks_;
    if (due(TypedWhile::key_check, checks_)) type(TypedWhile::key_check);
  }
  void drawing_tick() override {
    ++ticks_;
    if (due(TypedWhile::working, ticks_)) type(TypedWhile::working);
  }
  void key_read() override { recorded_ += recording_.key_read(); }

  const std::string& recorded() const { return recorded_; }

 private:
  bool due(TypedWhile when, int64_t count) const {
    return next_ < keys_.size() && keys_[next_].when == when && keys_[next_].at <= count;
  }
  void type(TypedWhile when) {
    const ScriptKey& key = keys_[next_++].key;
    if (key.extended) {
      keyboard_type_extended(key.scan_code);
    } else {
      keyboard_type(key.code);
    }
    recording_.typed(key, when);
  }

  std::vector<LiveKey> keys_;
  size_t next_ = 0;
  int64_t checks_ = 0;
  int64_t ticks_ = 0;
  KeyRecording recording_;
  std::string recorded_;
};

struct LiveRun {
  std::string trace;
  std::string output;
  std::string recorded;
};

LiveRun run_live(std::vector<LiveKey> keys) {
  reset_designer();
  start_headless({});
  LiveBackend live(std::move(keys));
  set_backend(&live);
  LiveRun run;
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* trace = open_memstream(&buffer, &size);
  run.output = standard_output_of([&] {
    set_trace(trace);
    try {
      designer_main();
    } catch (const ScriptFinished&) {
    }
    set_trace(nullptr);
  });
  std::fclose(trace);
  run.trace.assign(buffer, size);
  std::free(buffer);
  set_backend(nullptr);
  run.recorded = live.recorded();
  return run;
}

void expect_replays_as_lived(const std::vector<LiveKey>& keys, const std::string& what) {
  const LiveRun live = run_live(keys);
  reset_designer();
  const ProgramRun replayed = run_program(designer_main, live.recorded);
  ASSERT_EQ(replayed.text.substr(0, 7), live.trace.substr(0, 7)) << what << live.recorded;
  EXPECT_TRUE(replayed.text == live.trace) << what << "\nrecorded:\n" << live.recorded;
  EXPECT_EQ(replayed.output, live.output) << what;
}

LiveKey waiting(ScriptKey key) { return {key, TypedWhile::waiting, 0}; }
LiveKey at_check(ScriptKey key, int64_t n) { return {key, TypedWhile::key_check, n}; }
LiveKey at_tick(ScriptKey key, int64_t n) { return {key, TypedWhile::working, n}; }

constexpr ScriptKey esc{.code = 27};
constexpr ScriptKey up{.extended = true, .scan_code = 72};

}  // namespace

TEST(SessionRecording, CuttingKeysReplayAtTheSamePoint) {
  // Draw cut by ESC at its 100th outline; Paint cut by a key, then one
  // Paint that runs to its end and shows where the generator stood.
  expect_replays_as_lived(
      {waiting({.code = 'd'}), at_check(esc, 100), waiting({.code = 'p'}),
       at_check({.code = 'x'}, 3000), waiting({.code = 'p'}), waiting({.code = 'q'})},
      "draw and paint cut short");
  // Keys swallowed by Draw, an extended key (two codes) during Paint, two
  // keys typed at once, and a key typed while drawing was between checks.
  expect_replays_as_lived(
      {waiting({.code = 'b'}), at_check({.code = 'a'}, 10), at_check({.code = 'c'}, 20),
       at_check(up, 600), at_tick({.code = '*'}, 20), waiting({.code = 'p'}),
       at_check({.code = 'z'}, 50), at_check({.code = 'y'}, 50), waiting({.code = 'd'}),
       at_tick(esc, 3)},
      "swallowed keys and keys typed together");
}

TEST(SessionRecording, RandomSessionsReplayCallForCall) {
  const ScriptKey vocabulary[] = {
      {.code = 'd'},
      {.code = 'p'},
      {.code = 'b'},
      {.code = '*'},
      {.code = '/'},
      {.code = '+'},
      {.code = ';'},
      {.code = '['},
      {.code = 9},
      {.code = '`'},
      {.code = ' '},
      {.code = 'x'},
      {.code = 27},
      up,
      {.extended = true, .scan_code = 82},  // Insert
      {.extended = true, .scan_code = 83},  // Delete
      {.extended = true, .scan_code = 80},  // Down: after a picture its scan code paints
  };
  std::mt19937 random(2024);
  for (int session = 0; session < 40; ++session) {
    std::vector<LiveKey> keys;
    int64_t check = 0;
    int64_t tick = 0;
    for (int i = 0; i < 30; ++i) {
      ScriptKey key = vocabulary[random() % std::size(vocabulary)];
      if (key.code == 27 && random() % 4 != 0) key = {.code = 'p'};  // fewer quits
      switch (random() % 3) {
        case 0:
          keys.push_back(waiting(key));
          break;
        case 1:
          check += random() % 4000;
          keys.push_back(at_check(key, check));
          break;
        default:
          tick += random() % 200;
          keys.push_back(at_tick(key, tick));
          break;
      }
    }
    expect_replays_as_lived(keys, "session " + std::to_string(session));
    if (HasFailure()) break;
  }
}
