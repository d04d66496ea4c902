// Where the window shows the 640 x 480 picture: at whole multiples, every
// screen pixel a crisp square block, or where no multiple of at least 2
// fits, "sharp bilinear" at the largest 4:3 size that does; centred with
// black borders either way.
#pragma once
#include <cstdint>

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The largest whole scale that fits the output, at least 1, centred.
// Outputs smaller than the picture show its middle.
PictureRect picture_rect(int output_width, int output_height);

// The whole scale for a new window: the largest whose window, frame
// included, fits the usable desktop; at least 1.
int initial_window_scale(int desktop_width, int desktop_height);

enum class ScaleMode : uint8_t {
  automatic,  // whole multiples where one of at least 2 fits, else sharp
  whole,      // whole multiples only
  sharp,      // always the largest size, sharp bilinear between multiples
};

// How the picture reaches the output. Sizes go in quarter steps of
// 640 x 480 (800 x 600, 960 x 720, 1120 x 840, ...), so that each 8 x 16 text
// cell becomes a block of whole pixels and looks the same everywhere.
struct Presentation {
  PictureRect picture;
  // The whole multiple the screen is first enlarged by, with nearest
  // sampling; 1 when it is drawn straight into picture.
  int enlarge = 1;
  // Whether the enlarged screen is then scaled to picture with linear
  // filtering (its size is not a whole multiple).
  bool smoothed = false;
};

Presentation presentation(int output_width, int output_height, ScaleMode mode);

// The screen pixel a point of the window shows, in pixels of the 640 x 480
// screen (a fraction within the pixel): the point in the window's own units,
// which the window's size is given in and which on a HiDPI display are
// larger than the output's pixels, through the picture as shown on the
// output. Beside the picture (a border) the point lies outside the screen.
struct ScreenSpot {
  double x = 0;
  double y = 0;
};
ScreenSpot screen_spot(double window_x, double window_y, int window_width, int window_height,
                       int output_width, int output_height, const PictureRect& shown);
