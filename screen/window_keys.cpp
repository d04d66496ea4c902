// The key map of the window: SDL scancodes to the PC's key codes.
#include "screen/window_keys.h"

#include <SDL_scancode.h>

#include <array>

namespace {

enum class KeyKind : uint8_t {
  none,
  character,  // normal and shifted character; Caps Lock shifts letters
  control,    // a fixed code whatever the modifiers: Enter, Esc, Tab, Backspace
  extended,   // 0 and then the scan code
  keypad,     // a digit with Num Lock (or Shift), else an extended key
  print_screen,
};

struct KeyEntry {
  KeyKind kind = KeyKind::none;
  char normal = 0;
  char shifted = 0;
  uint8_t scan = 0;  // extended keys; Alt with a letter or digit; keypad without Num Lock
};

using KeyTable = std::array<KeyEntry, SDL_NUM_SCANCODES>;

constexpr void set_character(KeyTable& t, SDL_Scancode s, char normal, char shifted,
                             uint8_t alt_scan = 0) {
  t[s] = {KeyKind::character, normal, shifted, alt_scan};
}

constexpr KeyTable make_key_table() {
  KeyTable t{};
  // Letters with the PC scan codes that Alt+letter reports.
  constexpr uint8_t letter_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    set_character(t, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), static_cast<char>('a' + i),
                  static_cast<char>('A' + i), letter_scan[i]);
  }
  // The digit row: SDL orders it 1 to 9 and then 0; Alt+digit reports 120 to 129.
  constexpr char digit[10] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
  constexpr char digit_shifted[10] = {'!', '@', '#', '$', '%', '^', '&', '*', '(', ')'};
  for (int i = 0; i < 10; ++i) {
    set_character(t, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), digit[i], digit_shifted[i],
                  static_cast<uint8_t>(120 + i));
  }
  set_character(t, SDL_SCANCODE_MINUS, '-', '_', 130);
  set_character(t, SDL_SCANCODE_EQUALS, '=', '+', 131);
  set_character(t, SDL_SCANCODE_LEFTBRACKET, '[', '{');
  set_character(t, SDL_SCANCODE_RIGHTBRACKET, ']', '}');
  set_character(t, SDL_SCANCODE_BACKSLASH, '\\', '|');
  set_character(t, SDL_SCANCODE_NONUSHASH, '\\', '|');
  set_character(t, SDL_SCANCODE_SEMICOLON, ';', ':');
  set_character(t, SDL_SCANCODE_APOSTROPHE, '\'', '"');
  set_character(t, SDL_SCANCODE_GRAVE, '`', '~');
  set_character(t, SDL_SCANCODE_COMMA, ',', '<');
  set_character(t, SDL_SCANCODE_PERIOD, '.', '>');
  set_character(t, SDL_SCANCODE_SLASH, '/', '?');
  set_character(t, SDL_SCANCODE_SPACE, ' ', ' ');
  set_character(t, SDL_SCANCODE_KP_MULTIPLY, '*', '*');
  set_character(t, SDL_SCANCODE_KP_DIVIDE, '/', '/');
  set_character(t, SDL_SCANCODE_KP_PLUS, '+', '+');
  set_character(t, SDL_SCANCODE_KP_MINUS, '-', '-');

  t[SDL_SCANCODE_RETURN] = {KeyKind::control, 13, 13, 0};
  t[SDL_SCANCODE_KP_ENTER] = {KeyKind::control, 13, 13, 0};
  t[SDL_SCANCODE_ESCAPE] = {KeyKind::control, 27, 27, 0};
  t[SDL_SCANCODE_TAB] = {KeyKind::control, 9, 9, 15};  // Shift+Tab: 0, 15
  t[SDL_SCANCODE_BACKSPACE] = {KeyKind::control, 8, 8, 0};

  const auto extended = [&t](SDL_Scancode s, uint8_t scan) {
    t[s] = {KeyKind::extended, 0, 0, scan};
  };
  extended(SDL_SCANCODE_UP, 72);
  extended(SDL_SCANCODE_DOWN, 80);
  extended(SDL_SCANCODE_LEFT, 75);
  extended(SDL_SCANCODE_RIGHT, 77);
  extended(SDL_SCANCODE_INSERT, 82);
  extended(SDL_SCANCODE_DELETE, 83);
  extended(SDL_SCANCODE_HOME, 71);
  extended(SDL_SCANCODE_END, 79);
  extended(SDL_SCANCODE_PAGEUP, 73);
  extended(SDL_SCANCODE_PAGEDOWN, 81);
  for (int i = 0; i < 10; ++i) {
    extended(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), static_cast<uint8_t>(59 + i));
  }
  extended(SDL_SCANCODE_F11, 133);
  extended(SDL_SCANCODE_F12, 134);

  // The keypad's second meaning, the cursor block, as the PC keypad had it.
  const auto keypad = [&t](SDL_Scancode s, char digit, uint8_t scan) {
    t[s] = {KeyKind::keypad, digit, digit, scan};
  };
  keypad(SDL_SCANCODE_KP_7, '7', 71);
  keypad(SDL_SCANCODE_KP_8, '8', 72);
  keypad(SDL_SCANCODE_KP_9, '9', 73);
  keypad(SDL_SCANCODE_KP_4, '4', 75);
  keypad(SDL_SCANCODE_KP_5, '5', 0);  // nothing without Num Lock
  keypad(SDL_SCANCODE_KP_6, '6', 77);
  keypad(SDL_SCANCODE_KP_1, '1', 79);
  keypad(SDL_SCANCODE_KP_2, '2', 80);
  keypad(SDL_SCANCODE_KP_3, '3', 81);
  keypad(SDL_SCANCODE_KP_0, '0', 82);
  keypad(SDL_SCANCODE_KP_PERIOD, '.', 83);

  t[SDL_SCANCODE_PRINTSCREEN] = {KeyKind::print_screen, 0, 0, 0};
  return t;
}

constexpr KeyTable key_table = make_key_table();

constexpr bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

constexpr TranslatedKey code(char c) {
  return {KeyAction::code, static_cast<uint8_t>(c)};
}

constexpr TranslatedKey extended_key(uint8_t scan) {
  if (scan == 0) return {};
  return {KeyAction::extended, scan};
}

// Ctrl with a character key: the control codes of the letters and of [ \ ].
constexpr TranslatedKey control_character(char c) {
  if (is_letter(c)) return {KeyAction::code, static_cast<uint8_t>(c - 'a' + 1)};
  if (c == '[') return {KeyAction::code, 27};
  if (c == '\\') return {KeyAction::code, 28};
  if (c == ']') return {KeyAction::code, 29};
  return {};
}

}  // namespace

TranslatedKey translate_key(int scancode, KeyModifiers m) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return {};
  const KeyEntry& key = key_table[static_cast<size_t>(scancode)];
  switch (key.kind) {
    case KeyKind::none:
      return {};
    case KeyKind::print_screen:
      return {KeyAction::save_screen, 0};
    case KeyKind::control:
      if (m.alt && key.normal == 13) return {KeyAction::toggle_fullscreen, 0};
      if (m.shift && key.scan != 0) return extended_key(key.scan);
      return code(key.normal);
    case KeyKind::extended:
      if (m.ctrl && scancode == SDL_SCANCODE_F5) return {KeyAction::save_screen, 0};
      return extended_key(key.scan);
    case KeyKind::keypad:
      if (m.num_lock != m.shift) return code(key.normal);
      return extended_key(key.scan);
    case KeyKind::character:
      if (m.alt) return extended_key(key.scan);
      if (m.ctrl) return control_character(key.normal);
      if (is_letter(key.normal)) return code(m.shift != m.caps_lock ? key.shifted : key.normal);
      return code(m.shift ? key.shifted : key.normal);
  }
  return {};
}
