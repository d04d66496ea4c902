// Runs whose keys are typed unseen, as resuming a session and replay
// without a trace type them, against the same runs drawn call by call:
// random sessions of edits and pictures, the pictures cut short at random
// key checks or left on the screen at the end, end on the same screen,
// pixel for pixel, with the same output and status.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "designer/design.h"
#include "designer/designer.h"
#include "keys/key_codes.h"
#include "keys/key_script.h"
#include "screen/headless_run.h"
#include "screen/memory_screen.h"
#include "tests/support/captured_output.h"
#include "tests/support/reset_designer.h"

namespace {

struct RunResult {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;
  std::string output;
  int status = -1;
  Design design;
};

RunResult run(const std::vector<ScriptKey>& keys, HeadlessDrawing drawing) {
  RunResult result;
  reset_designer();
  result.output = standard_output_of(
      [&] { result.status = run_headless_program(designer_main, keys, nullptr, drawing); });
  const uint8_t* pixels = &memory_screen.pixels[0][0];
  result.pixels.assign(pixels, pixels + sizeof memory_screen.pixels);
  for (const Rgb6& entry : memory_screen.palette)
    result.palette.insert(result.palette.end(), {entry.red, entry.green, entry.blue});
  result.design = design;
  return result;
}

// The first pixel where the screens differ, for the message.
std::string first_difference(const RunResult& full, const RunResult& unseen) {
  for (size_t i = 0; i < full.pixels.size(); ++i) {
    if (full.pixels[i] == unseen.pixels[i]) continue;
    return "pixel (" + std::to_string(i % screen_width) + ", " + std::to_string(i / screen_width) +
           ") is " + std::to_string(full.pixels[i]) + " drawn call by call, " +
           std::to_string(unseen.pixels[i]) + " unseen";
  }
  return "no pixel";
}

void expect_same_run(const std::vector<ScriptKey>& keys, const std::string& what) {
  const RunResult full = run(keys, HeadlessDrawing::every_call);
  const RunResult unseen = run(keys, HeadlessDrawing::unseen_while_typing);
  EXPECT_TRUE(full.pixels == unseen.pixels) << what << ": " << first_difference(full, unseen);
  EXPECT_EQ(full.palette, unseen.palette) << what;
  EXPECT_EQ(full.output, unseen.output) << what;
  EXPECT_EQ(full.status, unseen.status) << what;
  EXPECT_EQ(full.design.part_count, unseen.design.part_count) << what;
  EXPECT_EQ(full.design.point_count, unseen.design.point_count) << what;
  EXPECT_EQ(full.design.current_part, unseen.design.current_part) << what;
}

std::vector<ScriptKey> parsed(const std::string& script) {
  std::vector<ScriptKey> keys;
  std::string error;
  EXPECT_TRUE(parse_key_file(script, keys, error)) << error;
  return keys;
}

class RandomSession {
 public:
  explicit RandomSession(uint32_t seed) : random_(seed) {}

  std::vector<ScriptKey> keys(int edits) {
    std::vector<ScriptKey> keys;
    for (int n = 0; n < edits; ++n) {
      if (below(12) == 0) {
        picture(keys);
      } else {
        keys.push_back(edit_key());
      }
    }
    // How the session ends: after an edit, at a picture's start, or with a
    // picture cut short, partly drawn or still being drawn.
    switch (below(4)) {
      case 0:
        break;
      case 1:
        keys.push_back(plain("dpb"[below(3)]));
        break;
      default:
        keys.push_back(plain("dpb"[below(3)]));
        keys.push_back(interruption(below(2) == 0 ? escape_key : 'x'));
        break;
    }
    return keys;
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  static ScriptKey plain(uint8_t code) { return ScriptKey{.code = code}; }
  static ScriptKey extended(uint8_t scan_code) {
    return ScriptKey{.extended = true, .scan_code = scan_code};
  }

  ScriptKey edit_key() {
    static const uint8_t plain_keys[] = {'*', '/', '+',     '-', ';',           '\'', '[',
                                         ']', '`', tab_key, ' ', backspace_key, '~'};
    static const uint8_t scan_codes[] = {scan_up,    scan_down,   scan_left,
                                         scan_right, scan_insert, scan_delete};
    if (below(3) == 0) return extended(scan_codes[below(static_cast<int>(std::size(scan_codes)))]);
    return plain(plain_keys[below(static_cast<int>(std::size(plain_keys)))]);
  }

  // A key that arrives at a random key check of the picture under way.
  ScriptKey interruption(uint8_t code) {
    ScriptKey key = plain(code);
    key.after = 1 + below(below(2) == 0 ? 50 : 5000);
    return key;
  }

  // A picture: run to its end, or cut short by ESC or (Paint) any key,
  // perhaps after keys that Draw throws away; then the key that ends it.
  void picture(std::vector<ScriptKey>& keys) {
    keys.push_back(plain("dpb"[below(3)]));
    for (int k = below(3); k > 0; --k) keys.push_back(interruption('q'));
    if (below(2) == 0) keys.push_back(interruption(escape_key));
    keys.push_back(plain('x'));
  }

  std::mt19937 random_;
};

TEST(DesignerUnseenDrawing, RandomSessionsEndOnTheSameScreen) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    RandomSession session(seed);
    expect_same_run(session.keys(40 + static_cast<int>(seed) * 5), "seed " + std::to_string(seed));
    if (HasFailure()) break;
  }
}

std::string repeated(const std::string& keys, int times) {
  std::string script;
  for (int n = 0; n < times; ++n) script += keys;
  return script;
}

// Edits alone, the editing view redrawn and erased on every key: outlines
// grown past the screen, shrunk to dots, and the same shapes over and over.
TEST(DesignerUnseenDrawing, EditsAloneEndOnTheSameScreen) {
  const std::string cycle = "*+;[<Up><Right>`/-']<Down><Left><Tab>";
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"one round of every edit", cycle},
      {"rounds until the outlines leave the screen", repeated(cycle, 30)},
      {"rounds long after", repeated(cycle, 600)},
      {"grown past the screen, then shrunk to a dot", repeated("*", 60) + repeated("/", 400)},
      {"a dot moved, in point mode", repeated("/", 300) + "`" + repeated("<Right><Down>`", 40)},
  };
  for (const auto& c : cases) expect_same_run(parsed(c.script), c.what);
}

std::string largest_design_script() {
  std::ifstream file(KEYS_DIR "/largest_design.keys");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();  // ends with a Draw
}

// The largest design's Draw, 2.6 million outlines, cut short or let run, in
// the middle of a session or at its end.
TEST(DesignerUnseenDrawing, LargestDesignDrawsTheSame) {
  const std::string design = largest_design_script();
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"Draw at the end", design},
      {"Draw cut short at the end", design + "<after 1234567><Esc>"},
      {"Draw with a key thrown away at the end", design + "<after 2000000>q"},
      {"Draw cut short, then edits", design + "<after 777><Esc>x*+<Tab>"},
      {"Both pictures, cut short", design + "<Esc>x*b<after 1500000><Esc>"},
  };
  for (const auto& c : cases) expect_same_run(parsed(c.script), c.what);
}

}  // namespace
