// The mouse, its wheel and the fingers on a touch screen in the window,
// passed to the program's pointer hook (keys/pointer_input.h) in pixels of
// the 640 x 480 screen, and the cursor the hook asks for.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "backends/sdl/window_geometry.h"
#include "keys/pointer_input.h"

class WindowPointer {
 public:
  // The event is the mouse's, the wheel's or a finger's.
  static bool is_pointer_event(uint32_t type);
  // What the hook makes of the event: the keys to type (none without a hook
  // or for an event it takes no part in); the cursor follows the reply.
  // shown: where the window last showed the picture on its output.
  PointerReply handle(const SDL_Event& event, SDL_Window* window, SDL_Renderer* renderer,
                      const PictureRect& shown);
  // The cursor again for the pointer where it last was, as the screen under
  // it may have changed (a pick selected a part).
  void refresh_cursor(SDL_Window* window, SDL_Renderer* renderer, const PictureRect& shown);
  void free_cursors();

 private:
  PointerReply send(const PointerEvent& event);
  ScreenSpot spot(SDL_Window* window, SDL_Renderer* renderer, const PictureRect& shown, double x,
                  double y) const;
  void show_cursor(PointerCursor cursor);

  bool inside_ = false;  // the mouse is over the window
  double last_x_ = 0;    // where it last was, in window units
  double last_y_ = 0;
  bool have_cursors_ = false;
  SDL_Cursor* cursors_[3] = {};
  PointerCursor shown_cursor_ = PointerCursor::arrow;
};
