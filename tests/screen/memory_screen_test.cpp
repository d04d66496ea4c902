// The in-memory screen's mode switches, palette and colour.
#include "screen/memory_screen.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "screen/font_8x16.h"

namespace {

// Each piece of state is first moved off its starting value, so the checks fail if the second
// switch skips one. Asking for the mode already in use must reset as fully as entering it.
TEST(MemoryScreenMode, SwitchToGraphicsResetsEverything) {
  mem_set_video_mode(18);
  const uint32_t table[screen_color_count] = {0x3f3f3f};
  mem_remap_all_palette(table);
  mem_set_color(3);
  memory_screen.text_color = 4;
  mem_move_to(7, 8);
  mem_line_to(100, 100);
  mem_set_clip_region(1, 2, 3, 4);
  mem_set_text_window(3, 4, 5, 6);
  mem_out_text("x");
  mem_set_text_wrap(0);

  EXPECT_TRUE(mem_set_video_mode(18));
  const MemoryScreen& s = memory_screen;
  EXPECT_TRUE(s.graphics);
  for (const auto& row : s.pixels) {
    // ASSERT_EQ leaves the test at the first wrong pixel instead of reporting up to 307200 of
    // them.
    for (uint8_t p : row) ASSERT_EQ(p, 0);
  }
  for (int i = 0; i < screen_color_count; ++i) {
    EXPECT_EQ(s.palette[i].red, standard_palette[i].red);
    EXPECT_EQ(s.palette[i].green, standard_palette[i].green);
    EXPECT_EQ(s.palette[i].blue, standard_palette[i].blue);
  }
  EXPECT_EQ(s.color, 15);
  EXPECT_EQ(s.text_color, 15);
  EXPECT_EQ(s.clip_x1, 0);
  EXPECT_EQ(s.clip_y1, 0);
  EXPECT_EQ(s.clip_x2, 639);
  EXPECT_EQ(s.clip_y2, 479);
  EXPECT_EQ(s.window_top, 1);
  EXPECT_EQ(s.window_left, 1);
  // The text window counts cells from 1: 480 pixel rows of 16-pixel cells give 30, and 640 columns
  // of 8-pixel cells give 80.
  EXPECT_EQ(s.window_bottom, 30);
  EXPECT_EQ(s.window_right, 80);
  EXPECT_EQ(s.text_row, 1);
  EXPECT_EQ(s.text_column, 1);
  EXPECT_TRUE(s.wrap);
}

TEST(MemoryScreenMode, OnlyGraphicsAndStartingModesExist) {
  EXPECT_TRUE(mem_set_video_mode(18));
  mem_set_color(5);
  // 18 is 0x12, so decimal 12 is another mode and is refused too.
  for (int16_t mode :
       {int16_t{0}, int16_t{3}, int16_t{12}, int16_t{19}, int16_t{-2}, int16_t{32767}}) {
    EXPECT_FALSE(mem_set_video_mode(mode)) << mode;
  }
  // A refused mode must change nothing. Colour 5 proves it, since a switch that went through would
  // have put back 15.
  EXPECT_TRUE(memory_screen.graphics);
  EXPECT_EQ(memory_screen.color, 5);
  EXPECT_TRUE(mem_set_video_mode(-1));
  EXPECT_FALSE(memory_screen.graphics);
}

// Components run from 0 to 63 in steps of 21. Index 6 breaks the pattern with green at 21 instead
// of 42, which makes it brown rather than dark yellow.
TEST(MemoryScreenPalette, StandardColoursAreTheUsualSixteen) {
  const Rgb6 expected[] = {{0, 0, 0}, {42, 21, 0}, {21, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  const int indices[] = {0, 6, 9, 14, 15};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(standard_palette[indices[k]].red, expected[k].red) << indices[k];
    EXPECT_EQ(standard_palette[indices[k]].green, expected[k].green) << indices[k];
    EXPECT_EQ(standard_palette[indices[k]].blue, expected[k].blue) << indices[k];
  }
}

// Red is in the lowest byte, green in the next and blue in the third; the top byte is ignored.
// Each component keeps its low six bits rather than being clamped, so in entry 7 the blue byte
// 0x40 becomes 0 while 0x7f and 0xff become 63.
TEST(MemoryScreenPalette, RemapTakesSixBitsOfEachComponent) {
  mem_set_video_mode(18);
  uint32_t table[screen_color_count] = {};
  table[0] = 0x0003'2a15;  // blue 3, green 42, red 21
  table[7] = 0xff40'7fff;  // every component over 63
  table[15] = 0x0000'003f;
  mem_remap_all_palette(table);
  const Rgb6* p = memory_screen.palette;
  EXPECT_EQ(p[0].red, 21);
  EXPECT_EQ(p[0].green, 42);
  EXPECT_EQ(p[0].blue, 3);
  EXPECT_EQ(p[7].red, 63);
  EXPECT_EQ(p[7].green, 63);
  EXPECT_EQ(p[7].blue, 0);
  EXPECT_EQ(p[15].red, 63);
  EXPECT_EQ(p[15].green + p[15].blue, 0);
  // An entry left at zero in the table turns black: the remap replaces all the colours, not just
  // the ones filled in.
  EXPECT_EQ(p[3].red + p[3].green + p[3].blue, 0);
}

TEST(MemoryScreenColor, OutOfRangeTakesTheNearestIndex) {
  mem_set_video_mode(18);
  const struct {
    // 16 tells clamping from masking: keeping its low four bits would give 0, but the nearest
    // index is 15.
    int16_t index;
    uint8_t color;
  } cases[] = {{-32768, 0}, {-1, 0}, {0, 0}, {7, 7}, {15, 15}, {16, 15}, {255, 15}, {32767, 15}};
  for (const auto& c : cases) {
    mem_set_color(c.index);
    EXPECT_EQ(memory_screen.color, c.color) << c.index;
  }
}

TEST(MemoryScreenFont, PrintableBytesHaveGlyphs) {
  // Each glyph row is one byte with a bit per pixel, so the bits summed over the rows are the lit
  // pixels of the cell.
  const auto lit = [](int byte) {
    int count = 0;
    for (uint8_t row : font_8x16[byte]) count += __builtin_popcount(row);
    return count;
  };
  for (int byte = 33; byte <= 126; ++byte) EXPECT_GT(lit(byte), 0) << byte;
  // Bytes 0 and 32 must stay blank. The text tests depend on the space being so, because they use
  // it to check for empty cells.
  EXPECT_EQ(lit(0), 0);
  EXPECT_EQ(lit(32), 0);
  EXPECT_EQ(lit(219), 8 * 16);  // full block
  EXPECT_GT(lit(130), 0);       // e acute
  EXPECT_GT(lit(196), 0);       // box drawing
}

}  // namespace
