// The key queue: typed codes in order, extended keys as 0 and a scan code,
// and one push-back slot that is read first.
#include "screen/keyboard.h"

#include <deque>

#include "screen/backend.h"
#include "screen/screen.h"
#include "screen/trace.h"

namespace {

std::deque<uint8_t> typed;
bool has_pushed_back = false;
uint8_t pushed_back = 0;

}  // namespace

void keyboard_type(uint8_t code) {
  if (code != 0) typed.push_back(code);  // 0 only ever leads an extended key
}

void keyboard_type_extended(uint8_t scan_code) {
  typed.push_back(0);
  typed.push_back(scan_code);
}

bool keyboard_waiting() { return has_pushed_back || !typed.empty(); }

void keyboard_reset() {
  typed.clear();
  has_pushed_back = false;
  pushed_back = 0;
}

int16_t get_key() {
  int16_t code = 0;
  if (has_pushed_back) {
    has_pushed_back = false;
    code = pushed_back;
  } else {
    while (typed.empty()) backend().wait_for_key();
    code = typed.front();
    typed.pop_front();
    if (code != 0) backend().key_read();  // a nonzero code ends its key
  }
  trace_line("get_key %d", code);
  return code;
}

int16_t key_pressed() {
  backend().before_key_check();
  return keyboard_waiting() ? 1 : 0;
}

void wait_for_whole_key() {
  if (get_key() == 0) get_key();
}

void unget_key(int16_t code) {
  trace_line("unget_key %d", code);
  if (has_pushed_back) return;  // one key can be pending
  has_pushed_back = true;
  pushed_back = static_cast<uint8_t>(code & 0xff);
}
