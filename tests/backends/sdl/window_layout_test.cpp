// Keys under another desktop layout: a German one, made with xmodmap after
// the window has opened (Xvfb takes no setxkbmap). Printable keys give
// what the layout types, in code page 437; the other keys, and every key
// with --keys-by-position, keep their US position's code.
#include <gtest/gtest.h>

#include <sstream>

#include "probe_fixture.h"

namespace {

// X key codes, the positions of a PC keyboard, given the characters that a
// German keyboard has there.
const char* const german_keys[] = {
    "keycode 35 = plus asterisk",          // US ]
    "keycode 61 = minus underscore",       // US /
    "keycode 51 = numbersign apostrophe",  // US backslash
    "keycode 48 = adiaeresis Adiaeresis",  // US '
    "keycode 20 = ssharp question",        // US -
    "keycode 29 = z Z",                    // US y
    "keycode 52 = y Y",                    // US z
    "keycode 26 = EuroSign",               // US e; no such character in code page 437
    "keycode 94 = less greater",           // the key beside the left Shift
};

struct LayoutKey {
  const char* keys;  // for xdotool: X key codes, with modifiers, and key names
  std::vector<int> by_layout;
  std::vector<int> by_position;
};

const LayoutKey layout_keys[] = {
    {"35 shift+35", {'+', '*'}, {']', '}'}},
    {"61 51", {'-', '#'}, {'/', '\\'}},
    {"48 shift+48", {132, 142}, {'\'', '"'}},  // ä Ä
    {"20 shift+20", {225, '?'}, {'-', '_'}},   // ß
    {"29 52", {'z', 'y'}, {'y', 'z'}},
    {"26", {}, {'e'}},
    {"94 shift+94", {'<', '>'}, {}},
    {"Up Left Escape Return Tab BackSpace space",
     {0, 72, 0, 75, 27, 13, 9, 8, 32},
     {0, 72, 0, 75, 27, 13, 9, 8, 32}},
    {"ctrl+29", {25}, {25}},       // Ctrl with a letter: by its place
    {"alt+38", {0, 30}, {0, 30}},  // Alt+A, and no "a" typed after it
    {"F1 Delete", {0, 59, 0, 83}, {0, 59, 0, 83}},
};

class LayoutTest : public ProbeTest {
 protected:
  // Switches the server to the German keys.
  void use_german_keys() {
    std::vector<std::string> argv = {"xmodmap"};
    for (const char* key : german_keys) {
      argv.push_back("-e");
      argv.push_back(key);
    }
    ASSERT_TRUE(server.run(argv)) << "xmodmap failed (is x11-xserver-utils installed?)";
  }
  void expect_codes(bool by_position) {
    std::vector<std::string> keys;
    std::vector<int> expected;
    for (const LayoutKey& k : layout_keys) {
      std::istringstream names(k.keys);
      for (std::string name; names >> name;) keys.push_back(name);
      const std::vector<int>& wanted = by_position ? k.by_position : k.by_layout;
      expected.insert(expected.end(), wanted.begin(), wanted.end());
    }
    EXPECT_EQ(codes_for(keys, expected.size()), expected);
  }
};

TEST_F(LayoutTest, CharactersFollowTheDesktopLayout) {
  start_probe("keys");
  use_german_keys();
  expect_codes(false);
}

TEST_F(LayoutTest, KeysByPositionKeepTheUsMapping) {
  start_probe("keys", {}, {"--keys-by-position"});
  use_german_keys();
  expect_codes(true);
}

}  // namespace
