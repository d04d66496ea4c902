// The key codes get_key hands out, by name: the keys that type a control
// character or a space, and the PC scan codes that follow the 0 of an
// extended key. The live backends' key map and the key-script names use these.
#pragma once
#include <cstdint>

// Keys that type one code.
constexpr uint8_t backspace_key = 8;
constexpr uint8_t tab_key = 9;
constexpr uint8_t enter_key = 13;
constexpr uint8_t escape_key = 27;
constexpr uint8_t space_key = 32;

// Scan codes of the extended keys: get_key returns 0, then one of these.
constexpr uint8_t scan_shift_tab = 15;
constexpr uint8_t scan_home = 71;
constexpr uint8_t scan_up = 72;
constexpr uint8_t scan_page_up = 73;
constexpr uint8_t scan_left = 75;
constexpr uint8_t scan_right = 77;
constexpr uint8_t scan_end = 79;
constexpr uint8_t scan_down = 80;
constexpr uint8_t scan_page_down = 81;
constexpr uint8_t scan_insert = 82;
constexpr uint8_t scan_delete = 83;
constexpr uint8_t scan_alt_1 = 120;  // Alt with the digit row's 1 to 9 and 0: 120 to 129
constexpr uint8_t scan_alt_minus = 130;
constexpr uint8_t scan_alt_equals = 131;

// F1 to F10 are 59 to 68; F11 and F12, which the PC keyboard gained later,
// are 133 and 134. number is 1 to 12.
constexpr uint8_t scan_function_key(int number) {
  return static_cast<uint8_t>(number <= 10 ? 58 + number : 122 + number);
}
