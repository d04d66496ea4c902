// Where the window shows the 640 x 480 picture: whole multiples only, so
// every screen pixel is a crisp square block, centred with black borders.
#pragma once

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
