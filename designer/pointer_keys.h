// The designer under the pointer: the keys that a click, a drag, the wheel
// or a touch gesture types, found from where the design is on the screen.
// The design is only read: the keys typed then do the work, as typed keys
// do, so that a session replays the same whichever way its keys came.
#pragma once
#include <cstdint>

#include "designer/design.h"
#include "keys/pointer_input.h"

// One gesture, from a press (or the first finger) to its release, as far as
// it has gone.
struct PointerGesture {
  enum class Kind : uint8_t {
    none,     // no button or finger down
    drag,     // moving what is selected, an arrow per move_step pixels
    spent,    // the press did its work (a menu key, a picture ended, nothing)
    fingers,  // two fingers: pinch and twist
  };
  Kind kind = Kind::none;
  PointerButton button = PointerButton::left;
  double anchor_x = 0;  // where the last arrow of the drag left it
  double anchor_y = 0;
  bool typed = false;  // the gesture has typed keys
  // The fingers down, the first two only.
  int fingers = 0;
  int64_t finger_ids[2] = {};
  double finger_x[2] = {};
  double finger_y[2] = {};
  double pinch_distance = 0;  // the fingers' distance at the last Grow or Shrink
  double twist_angle = 0;     // their angle at the last Spin
};

// What a press at a screen pixel would do in the editing view.
struct PointerTarget {
  enum class Kind : uint8_t {
    nothing,
    menu_row,      // a row of the menu panel: index
    grab,          // what is selected, to drag it
    select_part,   // part index (0: the whole design), by Tabs
    select_point,  // vertex index, by backquotes
  };
  Kind kind = Kind::nothing;
  int index = 0;
};

PointerTarget pointer_target(const Design& d, int x, int y);

// The keys event types over design d, with picture true while a picture is
// on the screen (a press then ends it as ESC does, and nothing else);
// gesture is carried from one event to the next.
PointerReply pointer_keys(const Design& d, bool picture, const PointerEvent& event,
                          PointerGesture& gesture);

// The running designer's hook: its design, its screen, its one gesture.
PointerReply designer_pointer_event(const PointerEvent& event);
void forget_pointer_gesture();
