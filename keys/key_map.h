// How the live backends (the window, the page) turn a key press into the
// codes get_key hands out. By default the printable keys give what the
// user's layout types (the window's text input, the page's key text) and
// every other key is read by its position; read by position, all keys sit
// where a US keyboard has them, as the PC's BIOS read its scan codes, so a
// key means the same on every layout.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "keys/key_script.h"

// The modifier keys held, and the locks on, when a key goes down.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

enum class KeyAction : uint8_t {
  none,               // nothing reaches the program
  code,               // one code, 1 to 255
  extended,           // 0 and then value, the scan code
  toggle_fullscreen,  // Alt+Enter: handled by the window itself
  save_screen,        // PrintScreen, Ctrl+F5: handled by the window itself
  undo,               // Ctrl+Z: handled by the backend, for a program it can start again
  redo,               // Ctrl+Y, Ctrl+Shift+Z: the same
};

struct TranslatedKey {
  KeyAction action = KeyAction::none;
  uint8_t value = 0;  // the code or the scan code
};

// scancode is an SDL scancode (the key's position); anything out of range
// gives KeyAction::none.
TranslatedKey translate_key(int scancode, KeyModifiers modifiers);

// True when, following the desktop's layout, the key's code comes from the
// text it types rather than from its position: the printable keys of the
// main block except Space, without Ctrl or Alt. Pass the left Alt alone as
// alt: the right one is AltGr on layouts that have it, and types what they
// put there.
bool key_types_text(int scancode, KeyModifiers modifiers);

// What one key press gives the program: the action, and for KeyAction::code
// and KeyAction::extended the keys to type, in order. The window and the
// page both follow key_types_text: such a key gives key_of_text of what it
// types, any other key key_of_position.
struct KeyPress {
  KeyAction action = KeyAction::none;
  std::vector<ScriptKey> keys;
};

// Undo and redo, by the letter that the user's layout puts on the key
// (lower case; 0 for a key that is none): Ctrl+Z undoes, Ctrl+Y and
// Ctrl+Shift+Z redo; KeyAction::none for every other key, and with Alt.
// A backend whose program cannot be started again types the key instead,
// by translate_key.
KeyAction edit_action(char letter, KeyModifiers modifiers);
// The letter of a key's US position, or 0 (for --keys-by-position).
char letter_at(int scancode);

// The key read by its position (translate_key).
KeyPress key_of_position(int scancode, KeyModifiers modifiers);

// The keys of a UTF-8 text that a key typed: its code page 437 codes;
// KeyAction::none when none is left (a dead key types nothing yet).
KeyPress key_of_text(std::string_view utf8);
