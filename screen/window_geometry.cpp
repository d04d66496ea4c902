// Presentation geometry of the window.
#include "screen/window_geometry.h"

#include <algorithm>

#include "screen/memory_screen.h"

PictureRect picture_rect(int output_width, int output_height) {
  const int scale =
      std::max(1, std::min(output_width / screen_width, output_height / screen_height));
  const int width = screen_width * scale;
  const int height = screen_height * scale;
  return {(output_width - width) / 2, (output_height - height) / 2, width, height};
}

int initial_window_scale(int desktop_width, int desktop_height) {
  constexpr int frame = 48;  // room for the title bar and borders of the window
  const int scale =
      std::min((desktop_width - frame) / screen_width, (desktop_height - frame) / screen_height);
  return std::max(1, scale);
}
