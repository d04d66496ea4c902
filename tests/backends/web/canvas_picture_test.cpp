// The canvas's picture: the screen's colours as the PNGs have them, and
// only the rows that changed converted again.
#include "backends/web/canvas_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// Checks how CanvasPicture turns a screen of palette indices into RGBA bytes, and which rows an
// update reports. A test changes pixels or the palette of screen, calls picture->update, then
// looks at the returned span and at single pixels. The first update in a test sets the state that
// later ones are compared with.
class CanvasPictureTest : public testing::Test {
 protected:
  void SetUp() override {
    screen->palette[0] = {0, 0, 0};
    screen->palette[5] = {63, 32, 1};
  }

  // Red, green, blue and alpha of a pixel of the picture.
  static uint32_t pixel(const CanvasPicture& picture, int x, int y) {
    // Rows follow each other without padding, four bytes a pixel: with 640 columns, pixel (3, 100)
    // starts at byte (64000 + 3) * 4 = 256012.
    const uint8_t* p = picture.rgba() + (static_cast<size_t>(y) * screen_width + x) * 4;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  }

  std::unique_ptr<MemoryScreen> screen = std::make_unique<MemoryScreen>();
  std::unique_ptr<CanvasPicture> picture = std::make_unique<CanvasPicture>();
};

TEST_F(CanvasPictureTest, FirstUpdateConvertsEveryRow) {
  screen->pixels[479][639] = 5;
  const ChangedRows rows = picture->update(*screen);
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.count, screen_height);
  EXPECT_EQ(pixel(*picture, 0, 0), 0x000000FFu);
  EXPECT_EQ(pixel(*picture, 639, 479), 0xFF8204FFu);  // 6-bit 63, 32, 1 widened
}

TEST_F(CanvasPictureTest, LaterUpdatesConvertTheChangedRowsOnly) {
  picture->update(*screen);
  EXPECT_EQ(picture->update(*screen).count, 0);
  screen->pixels[100][3] = 5;
  screen->pixels[300][600] = 5;
  const ChangedRows rows = picture->update(*screen);
  EXPECT_EQ(rows.first, 100);
  // One span covers both changes and the unchanged rows between them: 300 - 100 + 1 = 201.
  EXPECT_EQ(rows.count, 201);
  EXPECT_EQ(pixel(*picture, 3, 100), 0xFF8204FFu);
  EXPECT_EQ(pixel(*picture, 600, 300), 0xFF8204FFu);
}

TEST_F(CanvasPictureTest, NewPaletteConvertsEveryRow) {
  picture->update(*screen);
  screen->palette[0] = {1, 2, 3};
  ChangedRows rows = picture->update(*screen);
  EXPECT_EQ(rows.count, screen_height);
  EXPECT_EQ(pixel(*picture, 10, 10), 0x04080CFFu);
  // The screen stays as it was; forget alone makes the next update convert every row.
  picture->forget();
  rows = picture->update(*screen);
  EXPECT_EQ(rows.count, screen_height);
}

}  // namespace
