// The page's keys through the desktop window's key map.
#include "backends/web/web_keys.h"

KeyPress translate_page_key(const PageKey& key) {
  if (key_types_text(key.scancode, key.modifiers)) return key_of_text(key.text);
  return key_of_position(key.scancode, key.modifiers);
}
