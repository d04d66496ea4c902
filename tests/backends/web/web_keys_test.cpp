// The page's keys: the layout's text for the keys that type it, the
// desktop window's key map for the others and for the page's own actions.
#include "backends/web/web_keys.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs translate_page_key over a table of page keys and compares the action and the PC key codes
// it gives. A case holds a key position, its modifiers and the text the page's layout has for it,
// then what must come out. For plain letters the text decides, whatever the position would mean on
// a US keyboard; keys such as Tab and Up go by position.
struct PageKeyCase {
  const char* name;
  PageKey key;
  KeyAction action;
  std::vector<ScriptKey> keys;
};

// Fields not named keep their defaults, and the test compares all three, so a stray scan code on a
// plain key shows up too.
ScriptKey code(uint8_t c) { return {.code = c}; }
ScriptKey extended(uint8_t scan) { return {.extended = true, .scan_code = scan}; }

// 130 is é in code page 437, which has no euro sign, so that key gives nothing. Ctrl+Q gives 'q' -
// 96 = 113 - 96 = 17.
const PageKeyCase page_key_cases[] = {
    {"a US a", {SDL_SCANCODE_A, {}, "a"}, KeyAction::code, {code('a')}},
    {"a German z on the US y key", {SDL_SCANCODE_Y, {}, "z"}, KeyAction::code, {code('z')}},
    {"a French é on the 2 key", {SDL_SCANCODE_2, {}, "\xC3\xA9"}, KeyAction::code, {code(130)}},
    {"a dead key, which types nothing yet",
     {SDL_SCANCODE_LEFTBRACKET, {}, ""},
     KeyAction::none,
     {}},
    {"a character the PC lacks", {SDL_SCANCODE_E, {}, "\xE2\x82\xAC"}, KeyAction::none, {}},
    {"Space by its position",
     {SDL_SCANCODE_SPACE, {.shift = true}, " "},
     KeyAction::code,
     {code(' ')}},
    {"Ctrl+Q by its position", {SDL_SCANCODE_Q, {.ctrl = true}, "q"}, KeyAction::code, {code(17)}},
    {"Shift+Tab", {SDL_SCANCODE_TAB, {.shift = true}, ""}, KeyAction::extended, {extended(15)}},
    {"Up", {SDL_SCANCODE_UP, {}, ""}, KeyAction::extended, {extended(72)}},
    {"Alt+Enter", {SDL_SCANCODE_RETURN, {.alt = true}, ""}, KeyAction::toggle_fullscreen, {}},
    {"PrintScreen", {SDL_SCANCODE_PRINTSCREEN, {}, ""}, KeyAction::save_screen, {}},
    {"a key the map lacks", {SDL_SCANCODE_MUTE, {}, ""}, KeyAction::none, {}},
};

TEST(PageKeys, GiveTheDesktopWindowsCodes) {
  for (const PageKeyCase& c : page_key_cases) {
    SCOPED_TRACE(c.name);
    const KeyPress result = translate_page_key(c.key);
    EXPECT_EQ(result.action, c.action);
    // Ends the test on a length mismatch, because the loop below indexes result.keys by the
    // expected length.
    ASSERT_EQ(result.keys.size(), c.keys.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(result.keys[i].code, c.keys[i].code);
      EXPECT_EQ(result.keys[i].extended, c.keys[i].extended);
      EXPECT_EQ(result.keys[i].scan_code, c.keys[i].scan_code);
    }
  }
}

}  // namespace
