// The PC key map of the live backends: SDL scancodes to the PC's key codes,
// and which keys type text when the backend follows the user's layout.
#include "keys/key_map.h"

#include <SDL_scancode.h>

#include <array>

#include "keys/cp437_text.h"
#include "keys/key_codes.h"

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
  // The digit row: SDL orders it 1 to 9 and then 0, as Alt+digit's scan codes go.
  constexpr char digit_row[10] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
  constexpr char digit_row_shifted[10] = {'!', '@', '#', '$', '%', '^', '&', '*', '(', ')'};
  for (int i = 0; i < 10; ++i) {
    set_character(t, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), digit_row[i],
                  digit_row_shifted[i], static_cast<uint8_t>(scan_alt_1 + i));
  }
  set_character(t, SDL_SCANCODE_MINUS, '-', '_', scan_alt_minus);
  set_character(t, SDL_SCANCODE_EQUALS, '=', '+', scan_alt_equals);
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

  // Shift+Tab is the one with a shifted meaning: 0 and a scan code.
  const auto control = [&t](SDL_Scancode s, uint8_t typed, uint8_t shifted_scan = 0) {
    t[s] = {KeyKind::control, static_cast<char>(typed), static_cast<char>(typed), shifted_scan};
  };
  control(SDL_SCANCODE_RETURN, enter_key);
  control(SDL_SCANCODE_KP_ENTER, enter_key);
  control(SDL_SCANCODE_ESCAPE, escape_key);
  control(SDL_SCANCODE_TAB, tab_key, scan_shift_tab);
  control(SDL_SCANCODE_BACKSPACE, backspace_key);

  const auto extended = [&t](SDL_Scancode s, uint8_t scan) {
    t[s] = {KeyKind::extended, 0, 0, scan};
  };
  extended(SDL_SCANCODE_UP, scan_up);
  extended(SDL_SCANCODE_DOWN, scan_down);
  extended(SDL_SCANCODE_LEFT, scan_left);
  extended(SDL_SCANCODE_RIGHT, scan_right);
  extended(SDL_SCANCODE_INSERT, scan_insert);
  extended(SDL_SCANCODE_DELETE, scan_delete);
  extended(SDL_SCANCODE_HOME, scan_home);
  extended(SDL_SCANCODE_END, scan_end);
  extended(SDL_SCANCODE_PAGEUP, scan_page_up);
  extended(SDL_SCANCODE_PAGEDOWN, scan_page_down);
  // SDL numbers F1 to F12 in a row.
  for (int n = 1; n <= 12; ++n) {
    extended(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + n - 1), scan_function_key(n));
  }

  // The keypad's second meaning, the cursor block, as the PC keypad had it.
  const auto keypad = [&t](SDL_Scancode s, char digit, uint8_t scan) {
    t[s] = {KeyKind::keypad, digit, digit, scan};
  };
  keypad(SDL_SCANCODE_KP_7, '7', scan_home);
  keypad(SDL_SCANCODE_KP_8, '8', scan_up);
  keypad(SDL_SCANCODE_KP_9, '9', scan_page_up);
  keypad(SDL_SCANCODE_KP_4, '4', scan_left);
  keypad(SDL_SCANCODE_KP_5, '5', 0);  // nothing without Num Lock
  keypad(SDL_SCANCODE_KP_6, '6', scan_right);
  keypad(SDL_SCANCODE_KP_1, '1', scan_end);
  keypad(SDL_SCANCODE_KP_2, '2', scan_down);
  keypad(SDL_SCANCODE_KP_3, '3', scan_page_down);
  keypad(SDL_SCANCODE_KP_0, '0', scan_insert);
  keypad(SDL_SCANCODE_KP_PERIOD, '.', scan_delete);

  t[SDL_SCANCODE_PRINTSCREEN] = {KeyKind::print_screen, 0, 0, 0};
  return t;
}

constexpr KeyTable key_table = make_key_table();

constexpr bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

constexpr TranslatedKey code(char c) { return {KeyAction::code, static_cast<uint8_t>(c)}; }

constexpr TranslatedKey extended_key(uint8_t scan) {
  if (scan == 0) return {};
  return {KeyAction::extended, scan};
}

// Ctrl with a letter or one of [ \ ]: the character's low five bits, 1 to 26
// for the letters and 27 (Esc) to 29 for the others.
constexpr TranslatedKey control_character(char c) {
  if (!is_letter(c) && c != '[' && c != '\\' && c != ']') return {};
  return {KeyAction::code, static_cast<uint8_t>(c & 0x1F)};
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
      if (m.alt && key.normal == enter_key) return {KeyAction::toggle_fullscreen, 0};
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

KeyAction edit_action(char letter, KeyModifiers m) {
  if (!m.ctrl || m.alt) return KeyAction::none;
  if (letter == 'z') return m.shift ? KeyAction::redo : KeyAction::undo;
  if (letter == 'y' && !m.shift) return KeyAction::redo;
  return KeyAction::none;
}

char letter_at(int scancode) {
  if (scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_Z) return 0;
  return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
}

bool key_types_text(int scancode, KeyModifiers m) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES || m.ctrl || m.alt) return false;
  if (scancode == SDL_SCANCODE_SPACE) return false;
  // The keypad's signs are characters too, but the keypad stays where it is.
  if (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD) return false;
  // The key beside the left Shift of ISO keyboards (< > | in Germany), which
  // the US keyboard lacks.
  if (scancode == SDL_SCANCODE_NONUSBACKSLASH) return true;
  return key_table[static_cast<size_t>(scancode)].kind == KeyKind::character;
}

KeyPress key_of_position(int scancode, KeyModifiers modifiers) {
  const TranslatedKey translated = translate_key(scancode, modifiers);
  KeyPress press;
  press.action = translated.action;
  if (translated.action == KeyAction::code) {
    press.keys.push_back(ScriptKey{.code = translated.value});
  } else if (translated.action == KeyAction::extended) {
    press.keys.push_back(ScriptKey{.extended = true, .scan_code = translated.value});
  }
  return press;
}

KeyPress key_of_text(std::string_view utf8) {
  KeyPress press;
  for (const uint8_t code : codes_of_text(utf8)) {
    if (code != 0) press.keys.push_back(ScriptKey{.code = code});
  }
  if (!press.keys.empty()) press.action = KeyAction::code;
  return press;
}
