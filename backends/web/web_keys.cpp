// The page's keys through the desktop window's key map.
#include "backends/web/web_keys.h"

#include "keys/cp437_text.h"

PageKeyResult translate_page_key(const PageKey& key) {
  PageKeyResult result;
  if (key_types_text(key.scancode, key.modifiers)) {
    // A dead key types nothing yet: the character it makes comes with the next key.
    for (const uint8_t code : codes_of_text(key.text)) {
      if (code != 0) result.keys.push_back(ScriptKey{.code = code});
    }
    if (!result.keys.empty()) result.action = KeyAction::code;
    return result;
  }
  const TranslatedKey translated = translate_key(key.scancode, key.modifiers);
  result.action = translated.action;
  if (translated.action == KeyAction::code) {
    result.keys.push_back(ScriptKey{.code = translated.value});
  } else if (translated.action == KeyAction::extended) {
    result.keys.push_back(ScriptKey{.extended = true, .scan_code = translated.value});
  }
  return result;
}
