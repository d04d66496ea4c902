// Pointer and touch input as both live backends pass it on: the mouse's
// presses, moves and wheel, and the fingers on a touch screen, in pixels of
// the 640 x 480 screen. The platform knows nothing of what is under the
// pointer; the program's hook answers with the keys to type, which are
// typed and recorded exactly as the user's own keys.
#pragma once
#include <cstdint>
#include <vector>

#include "keys/key_script.h"

enum class PointerAction : uint8_t {
  press,       // a mouse button went down
  move,        // the mouse moved, a button held or not
  release,     // a mouse button went up
  wheel,       // the wheel turned by wheel notches
  touch_down,  // a finger touched
  touch_move,
  touch_up,  // a finger left, or the touch was cancelled
};

enum class PointerButton : uint8_t { left, middle, right };

struct PointerEvent {
  PointerAction action = PointerAction::move;
  // Where, in screen pixels; outside 0..639 and 0..479 when the pointer is
  // beside the picture (on a border, or beyond the window while dragging).
  double x = 0;
  double y = 0;
  PointerButton button = PointerButton::left;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  int32_t wheel = 0;   // notches away from the user (up) positive
  int64_t finger = 0;  // which finger, for the touch actions
};

// What the pointer shows over where it is: what a press would do there.
enum class PointerCursor : uint8_t {
  arrow,  // nothing to pick or grab
  hand,   // a press selects what is under it
  move,   // a press grabs what is selected, to drag it
};

struct PointerReply {
  std::vector<ScriptKey> keys;
  // The keys go on a gesture that typed keys before (a drag's later
  // arrows): undo takes the whole gesture back as one step.
  bool joins_gesture = false;
  PointerCursor cursor = PointerCursor::arrow;
};

// What the running program makes of pointer events; none (the triangle):
// the backends ignore the pointer.
using PointerHook = PointerReply (*)(const PointerEvent& event);

void set_pointer_hook(PointerHook hook);
PointerHook pointer_hook();
