// SDL's mouse, wheel and finger events as pointer events of the screen.
#include "backends/sdl/window_pointer.h"

#include <SDL_touch.h>

namespace {

// Turns SDL mouse, wheel and finger events into pointer events in screen pixels, gives them to the
// program's hook and sets the cursor its reply asks for. The last mouse place is kept in window
// units and converted anew for the wheel and refresh_cursor, so it stays right when the picture
// has been moved or scaled. Modifiers come from SDL's present keyboard state, not from the event.
// The system cursors are made at first use and held until free_cursors.
PointerEvent with_modifiers(PointerAction action, ScreenSpot at) {
  PointerEvent event;
  event.action = action;
  event.x = at.x;
  event.y = at.y;
  const SDL_Keymod mod = SDL_GetModState();
  event.shift = (mod & KMOD_SHIFT) != 0;
  event.ctrl = (mod & KMOD_CTRL) != 0;
  event.alt = (mod & KMOD_ALT) != 0;
  return event;
}

// The side buttons count as left too.
PointerButton button_of(uint8_t button) {
  if (button == SDL_BUTTON_RIGHT) return PointerButton::right;
  if (button == SDL_BUTTON_MIDDLE) return PointerButton::middle;
  return PointerButton::left;
}

}  // namespace

bool WindowPointer::is_pointer_event(uint32_t type) {
  // Both tests rest on SDL numbering each group in a row. Window events lie outside them, yet
  // handle needs those as well to keep inside_ right.
  return (type >= SDL_MOUSEMOTION && type <= SDL_MOUSEWHEEL) ||
         (type >= SDL_FINGERDOWN && type <= SDL_FINGERMOTION);
}

ScreenSpot WindowPointer::spot(SDL_Window* window, SDL_Renderer* renderer, const PictureRect& shown,
                               double x, double y) const {
  int window_width = 0, window_height = 0, output_width = 0, output_height = 0;
  SDL_GetWindowSize(window, &window_width, &window_height);
  SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
  return screen_spot(x, y, window_width, window_height, output_width, output_height, shown);
}

PointerReply WindowPointer::handle(const SDL_Event& event, SDL_Window* window,
                                   SDL_Renderer* renderer, const PictureRect& shown) {
  const auto at = [&](double x, double y) { return spot(window, renderer, shown, x, y); };
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches; letting them through would give the hook each
      // tap twice.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger's, seen as such
      inside_ = true;
      last_x_ = event.motion.x;
      last_y_ = event.motion.y;
      return send(with_modifiers(PointerAction::move, at(last_x_, last_y_)));
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      last_x_ = event.button.x;
      last_y_ = event.button.y;
      PointerEvent pointer = with_modifiers(
          event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::press : PointerAction::release,
          at(last_x_, last_y_));
      pointer.button = button_of(event.button.button);
      return send(pointer);
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      // The wheel acts where the mouse was last seen, which is 0, 0 until a first motion or button
      // event.
      PointerEvent pointer = with_modifiers(PointerAction::wheel, at(last_x_, last_y_));
      int32_t notches = event.wheel.y;
      // Shift turns some wheels sideways.
      if (notches == 0 && pointer.shift) notches = -event.wheel.x;
      // The flip comes last so that it covers both axes: with Shift, wheel.x = 1 gives -1, and on
      // a flipped wheel 1 again.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      pointer.wheel = notches;
      return send(pointer);
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      int width = 0, height = 0;
      SDL_GetWindowSize(window, &width, &height);
      const PointerAction action = event.type == SDL_FINGERDOWN ? PointerAction::touch_down
                                   : event.type == SDL_FINGERUP ? PointerAction::touch_up
                                                                : PointerAction::touch_move;
      // SDL gives finger places as fractions of the window: 0.5 in a window 1280 wide is 640.
      PointerEvent pointer = with_modifiers(
          action, at(double{event.tfinger.x} * width, double{event.tfinger.y} * height));
      pointer.finger = event.tfinger.fingerId;
      return send(pointer);
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) inside_ = false;
      if (event.window.event == SDL_WINDOWEVENT_ENTER) inside_ = true;
      break;
    default:
      break;
  }
  return {};
}

void WindowPointer::refresh_cursor(SDL_Window* window, SDL_Renderer* renderer,
                                   const PictureRect& shown) {
  // With the mouse outside, last_x_ and last_y_ are stale and the hook is not asked.
  if (!inside_ || pointer_hook() == nullptr) return;
  const PointerReply reply = pointer_hook()(
      with_modifiers(PointerAction::move, spot(window, renderer, shown, last_x_, last_y_)));
  // Where the pointer already was, a move types nothing; should it, the keys
  // are not typed here but by the next real move.
  show_cursor(reply.cursor);
}

PointerReply WindowPointer::send(const PointerEvent& event) {
  const PointerHook hook = pointer_hook();
  if (hook == nullptr) return {};
  PointerReply reply = hook(event);
  show_cursor(reply.cursor);
  return reply;
}

void WindowPointer::show_cursor(PointerCursor cursor) {
  if (!have_cursors_) {
    // Set before the shapes are made, so one that fails is not tried again at every event.
    have_cursors_ = true;
    cursors_[static_cast<int>(PointerCursor::arrow)] =
        SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursors_[static_cast<int>(PointerCursor::hand)] =
        SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    cursors_[static_cast<int>(PointerCursor::move)] =
        SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEALL);
  }
  if (cursor == shown_cursor_) return;
  SDL_Cursor* shape = cursors_[static_cast<int>(cursor)];
  // shown_cursor_ stays as it was, since the old shape is still on show.
  if (shape == nullptr) return;
  SDL_SetCursor(shape);
  shown_cursor_ = cursor;
}

void WindowPointer::free_cursors() {
  if (!have_cursors_) return;
  // The default cursor goes in first, so that none of those freed is in use.
  SDL_SetCursor(SDL_GetDefaultCursor());
  for (SDL_Cursor*& cursor : cursors_) {
    if (cursor != nullptr) SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  have_cursors_ = false;
  shown_cursor_ = PointerCursor::arrow;
}
