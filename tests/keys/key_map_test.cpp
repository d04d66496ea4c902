// The window's key map: what each key press hands to get_key.
#include "keys/key_map.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

namespace {

// Checks the steps between a key press and the program: translate_key turns a scancode and its
// modifiers into an action with a value, edit_action picks out undo and redo by letter, letter_at
// finds that letter by position, and key_types_text tells which keys wait for typed text instead.
// Most of the work is in tables, so a new key or modifier rule is tested by adding a row. One test
// runs over all scancodes and modifiers to keep 0 from being handed out.
struct KeyCase {
  const char* name;
  // An int and not SDL_Scancode, so that rows can hold -1 and SDL_NUM_SCANCODES, the values just
  // outside SDL's range.
  int scancode;
  KeyModifiers modifiers;
  KeyAction action;
  // The character code for a code action, the scan code for an extended one, and 0 for the actions
  // that hand over no key.
  int value;
};

constexpr KeyModifiers none{};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};
constexpr KeyModifiers alt{.alt = true};
constexpr KeyModifiers caps{.caps_lock = true};
constexpr KeyModifiers caps_shift{.shift = true, .caps_lock = true};
constexpr KeyModifiers ctrl_shift{.shift = true, .ctrl = true};
constexpr KeyModifiers num{.num_lock = true};
constexpr KeyModifiers num_shift{.shift = true, .num_lock = true};

constexpr KeyAction code = KeyAction::code;
constexpr KeyAction extended = KeyAction::extended;
// Named nothing because none already stands for the empty set of modifiers in these tables.
constexpr KeyAction nothing = KeyAction::none;

// Shift and Caps Lock cancel each other on letters, and Caps Lock leaves digits and signs alone.
// Ctrl with a letter gives its place in the alphabet, so d gives 4 and z gives 26. On the keypad
// Num Lock and Shift also cancel: 8 is a digit with exactly one of them on, and otherwise scan
// code 72, the same as Up. F1 to F10 run from 59 to 68, but F11 and F12 are 133 and 134, so they
// cannot be counted on from F10.
const KeyCase key_cases[] = {
    {"a", SDL_SCANCODE_A, none, code, 'a'},
    {"Shift+a", SDL_SCANCODE_A, shift, code, 'A'},
    {"CapsLock a", SDL_SCANCODE_A, caps, code, 'A'},
    {"CapsLock Shift+a", SDL_SCANCODE_A, caps_shift, code, 'a'},
    {"z", SDL_SCANCODE_Z, none, code, 'z'},
    {"d", SDL_SCANCODE_D, none, code, 'd'},
    {"1", SDL_SCANCODE_1, none, code, '1'},
    {"0", SDL_SCANCODE_0, none, code, '0'},
    {"Shift+1", SDL_SCANCODE_1, shift, code, '!'},
    {"Shift+8", SDL_SCANCODE_8, shift, code, '*'},
    {"Shift+0", SDL_SCANCODE_0, shift, code, ')'},
    {"CapsLock 1 stays a digit", SDL_SCANCODE_1, caps, code, '1'},
    {"CapsLock ; stays", SDL_SCANCODE_SEMICOLON, caps, code, ';'},
    {"-", SDL_SCANCODE_MINUS, none, code, '-'},
    {"Shift+=", SDL_SCANCODE_EQUALS, shift, code, '+'},
    {"/", SDL_SCANCODE_SLASH, none, code, '/'},
    {";", SDL_SCANCODE_SEMICOLON, none, code, ';'},
    {"'", SDL_SCANCODE_APOSTROPHE, none, code, '\''},
    {"[", SDL_SCANCODE_LEFTBRACKET, none, code, '['},
    {"]", SDL_SCANCODE_RIGHTBRACKET, none, code, ']'},
    {"backquote", SDL_SCANCODE_GRAVE, none, code, '`'},
    {"Shift+backquote", SDL_SCANCODE_GRAVE, shift, code, '~'},
    {"Shift+\\", SDL_SCANCODE_BACKSLASH, shift, code, '|'},
    {"Space", SDL_SCANCODE_SPACE, none, code, ' '},
    {"Shift+Space", SDL_SCANCODE_SPACE, shift, code, ' '},
    {"keypad *", SDL_SCANCODE_KP_MULTIPLY, none, code, '*'},
    {"keypad /", SDL_SCANCODE_KP_DIVIDE, none, code, '/'},
    {"keypad +", SDL_SCANCODE_KP_PLUS, none, code, '+'},
    {"keypad -", SDL_SCANCODE_KP_MINUS, none, code, '-'},
    {"Shift+keypad *", SDL_SCANCODE_KP_MULTIPLY, shift, code, '*'},
    {"Enter", SDL_SCANCODE_RETURN, none, code, 13},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, none, code, 13},
    {"Shift+Enter", SDL_SCANCODE_RETURN, shift, code, 13},
    {"Esc", SDL_SCANCODE_ESCAPE, none, code, 27},
    {"Tab", SDL_SCANCODE_TAB, none, code, 9},
    {"Shift+Tab", SDL_SCANCODE_TAB, shift, extended, 15},
    {"Backspace", SDL_SCANCODE_BACKSPACE, none, code, 8},
    {"Ctrl+a", SDL_SCANCODE_A, ctrl, code, 1},
    {"Ctrl+z", SDL_SCANCODE_Z, ctrl, code, 26},
    {"Ctrl+Shift+d", SDL_SCANCODE_D, ctrl_shift, code, 4},
    {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, ctrl, code, 27},
    {"Ctrl+]", SDL_SCANCODE_RIGHTBRACKET, ctrl, code, 29},
    {"Ctrl+1 gives nothing", SDL_SCANCODE_1, ctrl, nothing, 0},
    {"Alt+d", SDL_SCANCODE_D, alt, extended, 32},
    {"Alt+q", SDL_SCANCODE_Q, alt, extended, 16},
    {"Alt+1", SDL_SCANCODE_1, alt, extended, 120},
    {"Alt+; gives nothing", SDL_SCANCODE_SEMICOLON, alt, nothing, 0},
    {"Up", SDL_SCANCODE_UP, none, extended, 72},
    {"Down", SDL_SCANCODE_DOWN, none, extended, 80},
    {"Left", SDL_SCANCODE_LEFT, none, extended, 75},
    {"Right", SDL_SCANCODE_RIGHT, none, extended, 77},
    {"Shift+Up", SDL_SCANCODE_UP, shift, extended, 72},
    {"Insert", SDL_SCANCODE_INSERT, none, extended, 82},
    {"Delete", SDL_SCANCODE_DELETE, none, extended, 83},
    {"Home", SDL_SCANCODE_HOME, none, extended, 71},
    {"End", SDL_SCANCODE_END, none, extended, 79},
    {"Page Up", SDL_SCANCODE_PAGEUP, none, extended, 73},
    {"Page Down", SDL_SCANCODE_PAGEDOWN, none, extended, 81},
    {"F1", SDL_SCANCODE_F1, none, extended, 59},
    {"F5", SDL_SCANCODE_F5, none, extended, 63},
    {"F10", SDL_SCANCODE_F10, none, extended, 68},
    {"F11", SDL_SCANCODE_F11, none, extended, 133},
    {"F12", SDL_SCANCODE_F12, none, extended, 134},
    {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, num, code, '8'},
    {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, none, extended, 72},
    {"Shift+keypad 8 with Num Lock", SDL_SCANCODE_KP_8, num_shift, extended, 72},
    {"Shift+keypad 8 without Num Lock", SDL_SCANCODE_KP_8, shift, code, '8'},
    {"keypad 0 without Num Lock", SDL_SCANCODE_KP_0, none, extended, 82},
    {"keypad . without Num Lock", SDL_SCANCODE_KP_PERIOD, none, extended, 83},
    {"keypad 5 without Num Lock", SDL_SCANCODE_KP_5, none, nothing, 0},
    {"Alt+Enter", SDL_SCANCODE_RETURN, alt, KeyAction::toggle_fullscreen, 0},
    {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, alt, KeyAction::toggle_fullscreen, 0},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN, none, KeyAction::save_screen, 0},
    {"Alt+PrintScreen", SDL_SCANCODE_PRINTSCREEN, alt, KeyAction::save_screen, 0},
    {"Ctrl+F5", SDL_SCANCODE_F5, ctrl, KeyAction::save_screen, 0},
    {"Shift alone", SDL_SCANCODE_LSHIFT, shift, nothing, 0},
    {"Ctrl alone", SDL_SCANCODE_RCTRL, ctrl, nothing, 0},
    {"Caps Lock itself", SDL_SCANCODE_CAPSLOCK, none, nothing, 0},
    {"scancode below the table", -1, none, nothing, 0},
    {"scancode past the table", SDL_NUM_SCANCODES, none, nothing, 0},
};

TEST(WindowKeys, EachKeyGivesItsCode) {
  for (const KeyCase& c : key_cases) {
    // Ctrl+z comes out of here as plain code 26; undo is no result of this call but of
    // edit_action, tested below.
    const TranslatedKey key = translate_key(c.scancode, c.modifiers);
    EXPECT_EQ(key.action, c.action) << c.name;
    // The value is compared for the actions without a key too, so they must leave it at 0.
    EXPECT_EQ(key.value, c.value) << c.name;
  }
}

TEST(WindowKeys, CtrlZUndoesCtrlYAndCtrlShiftZRedo) {
  struct Case {
    char letter;
    KeyModifiers modifiers;
    KeyAction action;
  };
  // Redo has two forms, Ctrl+Shift+z and Ctrl+y, but Shift on top of Ctrl+y cancels it. Alt turns
  // undo off, while Caps Lock makes no difference. A letter of 0 is what letter_at gives for a key
  // that is no letter, and it must lead to no action even with Ctrl held.
  const Case cases[] = {
      {'z', ctrl, KeyAction::undo},
      {'z', ctrl_shift, KeyAction::redo},
      {'y', ctrl, KeyAction::redo},
      {'y', ctrl_shift, KeyAction::none},
      {'z', {}, KeyAction::none},  // z itself
      {'z', {.shift = true}, KeyAction::none},
      {'z', {.ctrl = true, .alt = true}, KeyAction::none},
      {'z', {.ctrl = true, .caps_lock = true}, KeyAction::undo},
      {'x', ctrl, KeyAction::none},
      {0, ctrl, KeyAction::none},
  };
  for (const Case& c : cases) {
    // The letter 0 is shown as '0', since sending it to the stream as it is would put a NUL byte
    // in the message.
    EXPECT_EQ(edit_action(c.letter, c.modifiers), c.action)
        << (c.letter != 0 ? c.letter : '0') << " shift " << c.modifiers.shift;
  }
  // By position, as with --keys-by-position: the letters of a US keyboard.
  EXPECT_EQ(letter_at(SDL_SCANCODE_Z), 'z');
  EXPECT_EQ(letter_at(SDL_SCANCODE_Y), 'y');
  EXPECT_EQ(letter_at(SDL_SCANCODE_A), 'a');
  // Digits are no letters here, and a scancode below the table gets the same 0 instead of being
  // looked up.
  EXPECT_EQ(letter_at(SDL_SCANCODE_1), 0);
  EXPECT_EQ(letter_at(-1), 0);
  // Without a program to start again, the keys stay the control codes.
  EXPECT_EQ(translate_key(SDL_SCANCODE_Z, ctrl).value, 26);
  // y is the 25th letter, so Ctrl+y stays code 25 here although edit_action reads the same keys as
  // redo.
  EXPECT_EQ(translate_key(SDL_SCANCODE_Y, ctrl).value, 25);
}

// No key with any modifiers hands out 0 as a code or as a scan code: a 0
// would read as the start of an extended key.
TEST(WindowKeys, NoKeyGivesZero) {
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    // Five modifier flags make 32 combinations, and each is tried with every scancode, including
    // pairs that no row of the table above names.
    for (int bits = 0; bits < 32; ++bits) {
      // The flags are filled in the order KeyModifiers declares them. A new field there would stay
      // false in this loop until the count of 32 and this list grow with it.
      const KeyModifiers m{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                           (bits & 16) != 0};
      const TranslatedKey key = translate_key(scancode, m);
      // The other actions rightly carry 0, so only those that hand a key to the program are
      // checked.
      if (key.action == KeyAction::code || key.action == KeyAction::extended) {
        EXPECT_NE(key.value, 0) << "scancode " << scancode << " modifiers " << bits;
      }
    }
  }
}

}  // namespace

namespace {

// Following the desktop's layout, which keys wait for the text they type
// and which keep their code by position.
TEST(WindowKeys, PrintableKeysTypeTextOthersKeepTheirPlace) {
  // Local to this test because its answer is a plain yes or no, where KeyCase holds an action and
  // a value.
  struct Case {
    const char* name;
    int scancode;
    KeyModifiers modifiers;
    bool types_text;
  };
  // The keys that wait for text are those whose character depends on the layout, and only without
  // Ctrl or Alt. Space and the keypad keys give characters too, but they keep their code by
  // position. The two ISO keys are listed because a US keyboard has no such keys, yet other
  // layouts type characters with them.
  const Case cases[] = {
      {"a", SDL_SCANCODE_A, none, true},
      {"Shift+a", SDL_SCANCODE_A, shift, true},
      {"CapsLock a", SDL_SCANCODE_A, caps, true},
      {"1", SDL_SCANCODE_1, none, true},
      {"]", SDL_SCANCODE_RIGHTBRACKET, none, true},
      {"'", SDL_SCANCODE_APOSTROPHE, shift, true},
      {"backquote", SDL_SCANCODE_GRAVE, none, true},
      {"the ISO key beside Shift", SDL_SCANCODE_NONUSBACKSLASH, none, true},
      {"the ISO key by Enter", SDL_SCANCODE_NONUSHASH, none, true},
      {"Ctrl+a", SDL_SCANCODE_A, ctrl, false},
      {"Alt+a", SDL_SCANCODE_A, alt, false},
      {"Space", SDL_SCANCODE_SPACE, none, false},
      {"Enter", SDL_SCANCODE_RETURN, none, false},
      {"Esc", SDL_SCANCODE_ESCAPE, none, false},
      {"Tab", SDL_SCANCODE_TAB, none, false},
      {"Backspace", SDL_SCANCODE_BACKSPACE, none, false},
      {"Up", SDL_SCANCODE_UP, none, false},
      {"F1", SDL_SCANCODE_F1, none, false},
      {"keypad *", SDL_SCANCODE_KP_MULTIPLY, none, false},
      {"keypad 7 with Num Lock", SDL_SCANCODE_KP_7, num, false},
      {"keypad .", SDL_SCANCODE_KP_PERIOD, num, false},
      {"PrintScreen", SDL_SCANCODE_PRINTSCREEN, none, false},
      {"Shift alone", SDL_SCANCODE_LSHIFT, shift, false},
      {"scancode below the table", -1, none, false},
      {"scancode past the table", SDL_NUM_SCANCODES, none, false},
  };
  // The out of range scancodes go in as they are, so key_types_text has to check its bounds itself
  // and answer false.
  for (const Case& c : cases)
    EXPECT_EQ(key_types_text(c.scancode, c.modifiers), c.types_text) << c.name;
}

}  // namespace
