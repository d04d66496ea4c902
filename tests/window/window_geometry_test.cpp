// Where the window puts the picture, and how big a new window is.
#include "screen/window_geometry.h"

#include <gtest/gtest.h>

namespace {

struct RectCase {
  int output_width, output_height;
  PictureRect expected;
};

TEST(WindowGeometry, PictureTakesTheLargestWholeScaleCentred) {
  const RectCase cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1279, 959, {319, 239, 640, 480}},  // just short of double size
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},    // wide: borders left and right
      {1280, 1600, {0, 320, 1280, 960}},     // tall: borders above and below
      {3840, 2160, {640, 120, 2560, 1920}},  // HiDPI output: the height allows 4
      {641, 481, {0, 0, 640, 480}},          // an odd pixel left over goes right and down
      {320, 240, {-160, -120, 640, 480}},    // smaller than the picture: its middle
  };
  for (const RectCase& c : cases) {
    const PictureRect r = picture_rect(c.output_width, c.output_height);
    EXPECT_EQ(r.x, c.expected.x) << c.output_width << "x" << c.output_height;
    EXPECT_EQ(r.y, c.expected.y) << c.output_width << "x" << c.output_height;
    EXPECT_EQ(r.width, c.expected.width) << c.output_width << "x" << c.output_height;
    EXPECT_EQ(r.height, c.expected.height) << c.output_width << "x" << c.output_height;
  }
}

TEST(WindowGeometry, NewWindowLeavesRoomOnTheDesktop) {
  EXPECT_EQ(initial_window_scale(1024, 768), 1);
  EXPECT_EQ(initial_window_scale(1920, 1040), 2);  // a full-HD desktop with a panel
  EXPECT_EQ(initial_window_scale(1300, 1000), 1);  // 1280 x 960 leaves no room for the frame
  EXPECT_EQ(initial_window_scale(3840, 2100), 4);
  EXPECT_EQ(initial_window_scale(600, 400), 1);  // never below 1
}

}  // namespace
