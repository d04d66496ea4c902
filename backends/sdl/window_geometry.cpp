// Presentation geometry of the window.
#include "backends/sdl/window_geometry.h"

#include <algorithm>

#include "screen/memory_screen.h"

namespace {

// Fits the screen's picture into the window's output and maps window positions back onto it. A
// whole multiple is tried first, and quarter steps are used only where the mode and the room
// allow. The rectangle chosen for showing is what screen_spot later inverts, so both must use the
// same one.
constexpr int quarter_width = screen_width / 4;
constexpr int quarter_height = screen_height / 4;

PictureRect centred(int output_width, int output_height, int width, int height) {
  return {(output_width - width) / 2, (output_height - height) / 2, width, height};
}

}  // namespace

PictureRect picture_rect(int output_width, int output_height) {
  // An output smaller than the screen still gets scale 1, so centring gives negative offsets and
  // the edges are cut off.
  const int scale =
      std::max(1, std::min(output_width / screen_width, output_height / screen_height));
  return centred(output_width, output_height, screen_width * scale, screen_height * scale);
}

int initial_window_scale(int desktop_width, int desktop_height) {
  constexpr int frame = 48;  // room for the title bar and borders of the window
  const int scale =
      std::min((desktop_width - frame) / screen_width, (desktop_height - frame) / screen_height);
  return std::max(1, scale);
}

Presentation presentation(int output_width, int output_height, ScaleMode mode) {
  const PictureRect whole = picture_rect(output_width, output_height);
  const int whole_scale = whole.width / screen_width;
  if (mode == ScaleMode::whole || (mode == ScaleMode::automatic && whole_scale >= 2)) {
    return {whole, whole_scale, false};
  }
  const int quarters = std::min(output_width / quarter_width, output_height / quarter_height);
  if (quarters <= 4 || quarters % 4 == 0) return {whole, whole_scale, false};
  const PictureRect picture =
      centred(output_width, output_height, quarter_width * quarters, quarter_height * quarters);
  // Enlarging by the next whole multiple means smoothing only shrinks: 7 quarters (1.75) gives 7 /
  // 4 + 1 = 2.
  return {picture, quarters / 4 + 1, true};
}

ScreenSpot screen_spot(double window_x, double window_y, int window_width, int window_height,
                       int output_width, int output_height, const PictureRect& shown) {
  if (window_width <= 0 || window_height <= 0 || shown.width <= 0 || shown.height <= 0) {
    return {-1, -1};
  }
  // Window units and output pixels can differ on high-density displays. Over the borders, the
  // result lies outside the screen and is not clamped.
  const double output_x = window_x * output_width / window_width;
  const double output_y = window_y * output_height / window_height;
  return {(output_x - shown.x) * screen_width / shown.width,
          (output_y - shown.y) * screen_height / shown.height};
}
