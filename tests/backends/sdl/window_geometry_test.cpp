// Where the window puts the picture, and how big a new window is.
#include "backends/sdl/window_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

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

struct PresentationCase {
  int output_width, output_height;
  ScaleMode mode;
  PictureRect expected;
  int enlarge;
  bool smoothed;
};

constexpr ScaleMode automatic = ScaleMode::automatic;
constexpr ScaleMode whole = ScaleMode::whole;
constexpr ScaleMode sharp = ScaleMode::sharp;

TEST(WindowGeometry, SmallScreensGetSharpBilinear) {
  const PresentationCase cases[] = {
      // Full screen on the usual desktops.
      {640, 480, automatic, {0, 0, 640, 480}, 1, false},
      {800, 600, automatic, {0, 0, 800, 600}, 2, true},
      {1280, 800, automatic, {160, 40, 960, 720}, 2, true},
      {1366, 768, automatic, {203, 24, 960, 720}, 2, true},
      {1920, 1080, automatic, {320, 60, 1280, 960}, 2, false},  // 2 fits: whole multiples
      {2560, 1440, automatic, {320, 0, 1920, 1440}, 3, false},
      {3840, 2160, automatic, {640, 120, 2560, 1920}, 4, false},
      // Windows of odd shapes.
      {1000, 2000, automatic, {20, 640, 960, 720}, 2, true},  // tall
      {2000, 700, automatic, {600, 50, 800, 600}, 2, true},   // wide
      {1279, 959, automatic, {79, 59, 1120, 840}, 2, true},   // just short of double size
      {799, 599, automatic, {79, 59, 640, 480}, 1, false},    // short of the first step
      {641, 481, automatic, {0, 0, 640, 480}, 1, false},
      {1280, 1024, automatic, {0, 32, 1280, 960}, 2, false},
      {320, 240, automatic, {-160, -120, 640, 480}, 1, false},  // smaller: its middle
      // Whole multiples only, as before.
      {800, 600, whole, {80, 60, 640, 480}, 1, false},
      {1366, 768, whole, {363, 144, 640, 480}, 1, false},
      {1920, 1080, whole, {320, 60, 1280, 960}, 2, false},
      // Always the largest size.
      {1366, 768, sharp, {203, 24, 960, 720}, 2, true},
      {1920, 1080, sharp, {240, 0, 1440, 1080}, 3, true},
      {2560, 1440, sharp, {320, 0, 1920, 1440}, 3, false},  // a whole multiple is the largest
      {3840, 2160, sharp, {480, 0, 2880, 2160}, 5, true},
      {640, 480, sharp, {0, 0, 640, 480}, 1, false},
      {799, 599, sharp, {79, 59, 640, 480}, 1, false},
  };
  for (const PresentationCase& c : cases) {
    const Presentation p = presentation(c.output_width, c.output_height, c.mode);
    const std::string name = std::to_string(c.output_width) + "x" +
                             std::to_string(c.output_height) + " mode " +
                             std::to_string(static_cast<int>(c.mode));
    EXPECT_EQ(p.picture.x, c.expected.x) << name;
    EXPECT_EQ(p.picture.y, c.expected.y) << name;
    EXPECT_EQ(p.picture.width, c.expected.width) << name;
    EXPECT_EQ(p.picture.height, c.expected.height) << name;
    EXPECT_EQ(p.enlarge, c.enlarge) << name;
    EXPECT_EQ(p.smoothed, c.smoothed) << name;
  }
}

// Whatever the output, the picture keeps exactly its 4:3 shape, and a
// smoothed one is scaled down from a larger whole multiple, never up.
TEST(WindowGeometry, EveryPresentationKeepsTheShape) {
  for (const ScaleMode mode : {automatic, whole, sharp}) {
    for (int width = 640; width <= 4000; width += 7) {
      for (int height = 480; height <= 3000; height += 11) {
        const Presentation p = presentation(width, height, mode);
        ASSERT_EQ(p.picture.width * 3, p.picture.height * 4) << width << "x" << height;
        ASSERT_LE(p.picture.width, width) << width << "x" << height;
        ASSERT_LE(p.picture.height, height) << width << "x" << height;
        if (p.smoothed) {
          ASSERT_GT(p.enlarge * 640, p.picture.width) << width << "x" << height;
          ASSERT_LT((p.enlarge - 1) * 640, p.picture.width) << width << "x" << height;
        } else {
          ASSERT_EQ(p.enlarge * 640, p.picture.width) << width << "x" << height;
        }
      }
    }
  }
}

TEST(WindowGeometry, NewWindowLeavesRoomOnTheDesktop) {
  EXPECT_EQ(initial_window_scale(1024, 768), 1);
  EXPECT_EQ(initial_window_scale(1920, 1040), 2);  // a full-HD desktop with a panel
  EXPECT_EQ(initial_window_scale(1300, 1000), 1);  // 1280 x 960 leaves no room for the frame
  EXPECT_EQ(initial_window_scale(3840, 2100), 4);
  EXPECT_EQ(initial_window_scale(600, 400), 1);  // never below 1
}

// Every screen pixel's block on the output leads back to that pixel, at
// every size a window or a full screen can have and each scale mode, with
// the window in units of one, two or one and a half output pixels (HiDPI);
// the borders lie outside the screen.
TEST(WindowGeometry, WindowPointsLeadToTheirScreenPixel) {
  const int outputs[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                            {1280, 960},  {1366, 768},  {1600, 900},  {1920, 1080},
                            {1920, 1200}, {2560, 1440}, {3840, 2160}, {700, 1000}};
  const double units[] = {1, 2, 1.5};
  for (const auto& [output_width, output_height] : outputs) {
    for (const ScaleMode mode : {automatic, whole, sharp}) {
      const PictureRect shown = presentation(output_width, output_height, mode).picture;
      for (const double unit : units) {
        const int window_width = static_cast<int>(output_width / unit);
        const int window_height = static_cast<int>(output_height / unit);
        const double scale_x = double(output_width) / window_width;
        const double scale_y = double(output_height) / window_height;
        const std::string where = std::to_string(output_width) + "x" +
                                  std::to_string(output_height) + " unit " + std::to_string(unit);
        for (const auto& [sx, sy] :
             {std::pair{0, 0}, {639, 479}, {320, 240}, {511, 17}, {7, 400}}) {
          // The middle of the pixel's block, in window units.
          const double output_x = shown.x + (sx + 0.5) * shown.width / 640.0;
          const double output_y = shown.y + (sy + 0.5) * shown.height / 480.0;
          const ScreenSpot spot = screen_spot(output_x / scale_x, output_y / scale_y, window_width,
                                              window_height, output_width, output_height, shown);
          EXPECT_EQ(static_cast<int>(std::floor(spot.x)), sx) << where;
          EXPECT_EQ(static_cast<int>(std::floor(spot.y)), sy) << where;
        }
        const ScreenSpot corner =
            screen_spot(0, 0, window_width, window_height, output_width, output_height, shown);
        EXPECT_EQ(corner.x<0, shown.x> 0) << where;  // a border on the left
        EXPECT_EQ(corner.y<0, shown.y> 0) << where;
        const ScreenSpot far = screen_spot(window_width, window_height, window_width, window_height,
                                           output_width, output_height, shown);
        EXPECT_GE(far.x, 640 - 1e-9) << where;
        EXPECT_GE(far.y, 480 - 1e-9) << where;
      }
    }
  }
}

TEST(WindowGeometry, WindowPointsOfExactScales) {
  // Double size with borders of 320 and 60 output pixels: a window point of
  // (330, 70) is screen pixel (5, 5), and (319, 59) the border.
  const PictureRect shown = presentation(1920, 1080, automatic).picture;
  const ScreenSpot inside = screen_spot(330, 70, 1920, 1080, 1920, 1080, shown);
  EXPECT_DOUBLE_EQ(inside.x, 5);
  EXPECT_DOUBLE_EQ(inside.y, 5);
  const ScreenSpot border = screen_spot(319, 59, 1920, 1080, 1920, 1080, shown);
  EXPECT_LT(border.x, 0);
  EXPECT_LT(border.y, 0);
  // The same window on a HiDPI display: its units are two output pixels.
  const ScreenSpot hidpi = screen_spot(165, 35, 960, 540, 1920, 1080, shown);
  EXPECT_DOUBLE_EQ(hidpi.x, 5);
  EXPECT_DOUBLE_EQ(hidpi.y, 5);
  // Nothing shown yet: nowhere on the screen.
  EXPECT_LT(screen_spot(10, 10, 0, 0, 640, 480, shown).x, 0);
}

}  // namespace
