// The key queue behind get_key, key_pressed and unget_key. Backends type
// keys into it; the screen services read from it.
#pragma once
#include <cstdint>

// A key with a code from 1 to 255.
void keyboard_type(uint8_t code);
// An extended key: 0 and then its scan code, both waiting at once.
void keyboard_type_extended(uint8_t scan_code);
// True while a typed code or a push-back waits.
bool keyboard_waiting();
// Empties the queue and the push-back slot.
void keyboard_reset();
