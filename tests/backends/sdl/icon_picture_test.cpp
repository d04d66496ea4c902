// The icons' pictures: the content cut out of the screen, and scaling down
// by exact area averaging.
#include "tools/icons/icon_picture.h"

#include <gtest/gtest.h>

#include <array>

#include "screen/headless.h"
#include "screen/memory_screen.h"
#include "screen/screen.h"

namespace {

using Pixel = std::array<int, 4>;

RgbaImage image_of(int side, const std::vector<Pixel>& pixels) {
  RgbaImage image{side, side, {}};
  for (const Pixel& p : pixels) image.rgba.insert(image.rgba.end(), p.begin(), p.end());
  return image;
}

Pixel pixel_at(const RgbaImage& image, int x, int y) {
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

constexpr Pixel clear{0, 0, 0, 0};
constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel blue{0, 0, 255, 255};

TEST(IconPicture, ScalingAveragesTheAreaEachPixelCovers) {
  // Transparent pixels thin the cover but do not darken the colour.
  EXPECT_EQ(pixel_at(scale_down(image_of(2, {red, blue, clear, clear}), 1), 0, 0),
            (Pixel{128, 0, 128, 128}));
  // Three pixels into two: the first target pixel holds 1 x 1 of its
  // 1.5 x 1.5 pixels' red, 4/9 of 255.
  const RgbaImage thirds =
      scale_down(image_of(3, {red, clear, clear, clear, clear, clear, clear, clear, clear}), 2);
  EXPECT_EQ(pixel_at(thirds, 0, 0), (Pixel{255, 0, 0, 113}));
  EXPECT_EQ(pixel_at(thirds, 1, 0), clear);
  EXPECT_EQ(pixel_at(thirds, 1, 1), clear);
  // One colour all over stays that colour exactly, at every size.
  const RgbaImage even = image_of(7, std::vector<Pixel>(49, Pixel{10, 20, 30, 255}));
  for (int size : {1, 2, 3, 5, 7, 16}) {
    const RgbaImage scaled = scale_down(even, size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        EXPECT_EQ(pixel_at(scaled, x, y), (Pixel{10, 20, 30, 255}))
            << size << ": " << x << "," << y;
      }
    }
  }
}

TEST(IconPicture, ContentIsCutOutSquareAndCentred) {
  start_headless({});
  set_video_mode(video_mode_vga);
  EXPECT_TRUE(square_of_content(screen_height).rgba.empty());
  set_color(2);
  move_to(100, 50);
  line_to(299, 50);  // 200 x 1
  move_to(0, 470);
  line_to(639, 470);  // below the rows looked at
  const RgbaImage image = square_of_content(464);
  ASSERT_EQ(image.width, 224);  // 200 and a sixteenth of it on either side
  ASSERT_EQ(image.height, 224);
  const Rgb6& green = standard_palette[2];
  const Pixel line{widen_component(green.red), widen_component(green.green),
                   widen_component(green.blue), 255};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool on_line = y == 111 && x >= 12 && x < 212;
      ASSERT_EQ(pixel_at(image, x, y), on_line ? line : clear) << x << "," << y;
    }
  }
}

TEST(IconPicture, FaintPixelsAreStrengthenedAndPutOnBlack) {
  RgbaImage image = image_of(2, {{9, 9, 9, 0}, {200, 100, 50, 10}, {1, 2, 3, 20}, {4, 5, 6, 40}});
  raise_opacity(image, 50);  // the middle one of 10, 20, 40 becomes opaque
  EXPECT_EQ(pixel_at(image, 0, 0), (Pixel{9, 9, 9, 0}));
  EXPECT_EQ(pixel_at(image, 1, 0), (Pixel{200, 100, 50, 127}));
  EXPECT_EQ(pixel_at(image, 0, 1), (Pixel{1, 2, 3, 255}));
  EXPECT_EQ(pixel_at(image, 1, 1), (Pixel{4, 5, 6, 255}));
  put_on_black(image);
  EXPECT_EQ(pixel_at(image, 0, 0), (Pixel{0, 0, 0, 255}));
  EXPECT_EQ(pixel_at(image, 1, 0), (Pixel{100, 50, 25, 255}));
  EXPECT_EQ(pixel_at(image, 0, 1), (Pixel{1, 2, 3, 255}));
}

}  // namespace
