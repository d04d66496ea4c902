// Long random key sequences through designer's key loop, pictures cut short
// by keys that arrive while they run, with the design's invariants checked
// whenever the program waits for a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "designer/designer.h"
#include "designer/program.h"
#include "keys/key_codes.h"
#include "screen/backend.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "tests/designer/design_checks.h"
#include "tests/support/reset_designer.h"

namespace {

struct Key {
  uint8_t code = 0;
  bool extended = false;
};

// A plain key with the code designer reads for an extended one: Insert's
// and Delete's codes, 174 and 173, typed as they are.
constexpr Key as_plain(uint8_t scan_code) {
  return {static_cast<uint8_t>(extended_key_code(scan_code))};
}

constexpr Key up{scan_up, true};
constexpr Key down{scan_down, true};
constexpr Key left{scan_left, true};
constexpr Key right{scan_right, true};
constexpr Key insert{scan_insert, true};
constexpr Key del{scan_delete, true};

// Keys a user may type in the editing view, Quit aside.
const Key editing_keys[] = {
    {'*'},
    {'/'},
    {'+'},
    {'-'},
    {';'},
    {'\''},
    {'['},
    {']'},
    up,
    left,
    right,
    down,
    {'`'},
    {tab_key},
    insert,
    del,
    {' '},
    {backspace_key},
    {enter_key},
    {'~'},
    {'x'},
    {'q'},
    {scan_function_key(1), true},
    {scan_home, true},
    as_plain(scan_insert),
    as_plain(scan_delete),
    {'d'},
    {'P'},
    {'b'},
};

class RandomKeys final : public Backend {
 public:
  RandomKeys(uint32_t seed, int key_total) : random_(seed), keys_left_(key_total) {}

  int pictures = 0;
  int checks = 0;
  int most_parts = 0;
  int fewest_parts = max_parts;
  int most_points = 0;
  int fewest_points = max_points;

  bool open_screen() override { return true; }
  void close_screen() override {}

  // The program waits: whatever it did since the last wait is complete.
  void wait_for_key() override {
    expect_design_invariants(before_);
    ++checks;
    before_ = design;
    most_parts = std::max<int>(most_parts, design.part_count);
    fewest_parts = std::min<int>(fewest_parts, design.part_count);
    most_points = std::max<int>(most_points, design.point_count);
    fewest_points = std::min<int>(fewest_points, design.point_count);
    if (in_picture_) {
      // The picture ended before its interruption came: a key for its wait.
      in_picture_ = false;
      interruptions_.clear();
      keyboard_type('x');
      return;
    }
    if (keys_left_-- <= 0 || ::testing::Test::HasFatalFailure()) throw ScriptFinished{};
    type(next_key());
  }

  // Keys that arrive while a picture runs, counted in key_pressed calls.
  void before_key_check() override {
    if (interruptions_.empty() || ++key_checks_ < interruptions_.front().after) return;
    type(interruptions_.front().key);
    interruptions_.erase(interruptions_.begin());
    key_checks_ = 0;
    if (interruptions_.empty()) in_picture_ = false;
  }

 private:
  struct Interruption {
    int after = 0;
    Key key;
  };

  void type(Key key) {
    if (key.extended) {
      keyboard_type_extended(key.code);
    } else {
      keyboard_type(key.code);
    }
  }

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Now and then the design is driven toward many parts and vertices, now
  // and then toward none.
  Key next_key() {
    if (below(200) == 0) insert_bias_ = below(3);
    const Key inserts[] = {insert, insert, {'`'}, {tab_key}};
    if (insert_bias_ == 1 && below(2) == 0) return inserts[below(4)];
    if (insert_bias_ == 2 && below(2) == 0) return below(2) ? del : Key{'`'};
    Key key = editing_keys[below(static_cast<int>(std::size(editing_keys)))];
    if (key.code == enter_key && !key.extended) {
      if (menu_row == menu_row_count - 1) return Key{'x'};  // Enter there would quit
      return start_picture_if(static_cast<uint8_t>(menu_keys[menu_row]), key);
    }
    if (key.extended) return key;
    return start_picture_if(key.code >= 'a' && key.code <= 'z' ? key.code - 32 : key.code, key);
  }

  // Draw stops only on ESC and throws other keys away; Paint stops on any key.
  Key start_picture_if(int code, Key key) {
    if (code != 'D' && code != 'P' && code != 'B') return key;
    ++pictures;
    in_picture_ = true;
    key_checks_ = 0;
    interruptions_.clear();
    if (code != 'P' && below(2) == 0) {
      interruptions_.push_back({1 + below(40), editing_keys[below(8)]});
    }
    const Key stop = code == 'P' && below(2) == 0 ? right : Key{escape_key};
    interruptions_.push_back({1 + below(code == 'P' ? 3000 : 400), stop});
    return key;
  }

  std::mt19937 random_;
  int keys_left_ = 0;
  int insert_bias_ = 0;
  bool in_picture_ = false;
  int key_checks_ = 0;
  std::vector<Interruption> interruptions_;
  Design before_ = design;
};

TEST(DesignerRandomKeys, EveryCommandKeepsTheDesignValid) {
  int most_parts = 0;
  int fewest_parts = max_parts;
  int most_points = 0;
  int fewest_points = max_points;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    reset_designer();
    start_headless({});
    RandomKeys keys(seed, 2500);
    set_backend(&keys);
    try {
      designer_main();
      ADD_FAILURE() << "designer quit, seed " << seed;
    } catch (const ScriptFinished&) {
    }
    set_backend(nullptr);
    ASSERT_FALSE(HasFailure()) << "seed " << seed;
    EXPECT_GT(keys.pictures, 20);
    EXPECT_GE(keys.checks, 2500);
    most_parts = std::max(most_parts, keys.most_parts);
    fewest_parts = std::min(fewest_parts, keys.fewest_parts);
    most_points = std::max(most_points, keys.most_points);
    fewest_points = std::min(fewest_points, keys.fewest_points);
  }
  // The runs took both counts to both limits, where the refusals are.
  EXPECT_EQ(most_parts, max_parts);
  EXPECT_EQ(fewest_parts, 0);
  EXPECT_EQ(most_points, max_points);
  EXPECT_EQ(fewest_points, 1);
}

}  // namespace
