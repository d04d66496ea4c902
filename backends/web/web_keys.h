// A key pressed on the page, turned into what get_key hands out exactly as
// the desktop window turns it: a printable key gives what the user's layout
// types, every other key counts by its position.
#pragma once
#include <string_view>

#include "keys/key_map.h"

struct PageKey {
  // The key's position as the desktop's key map numbers it (an SDL
  // scancode); the page finds it from the event's code.
  int scancode = 0;
  // AltGr, where a layout has it, is neither Ctrl nor Alt: it only types.
  KeyModifiers modifiers;
  std::string_view text;  // UTF-8 that the key types on the user's layout; "" for none
};

KeyPress translate_page_key(const PageKey& key);
