// Text on the in-memory screen: glyphs, line feeds, wrapping, scrolling and
// the text window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screen/font_8x16.h"
#include "screen/memory_screen.h"

namespace {

class TextTest : public testing::Test {
 protected:
  // The switch clears the pixels and restores the full window, the home position and wrapping, so
  // no test sees text or settings left by another.
  void SetUp() override { mem_set_video_mode(18); }

  // Whether the cell at screen row and column (from 1) shows byte in
  // text_color on colour 0.
  static bool cell_shows(int row, int column, uint8_t byte, uint8_t color = 15) {
    // Unlit glyph bits must show colour 0, so anything left under a character fails the check as
    // well. Bit 7 is the leftmost pixel. Row 2, column 71 starts at pixel y 16, x 560.
    for (int y = 0; y < cell_height; ++y) {
      for (int x = 0; x < cell_width; ++x) {
        const bool on = (font_8x16[byte][y] >> (7 - x)) & 1;
        if (memory_screen.pixels[(row - 1) * cell_height + y][(column - 1) * cell_width + x] !=
            (on ? color : 0)) {
          return false;
        }
      }
    }
    return true;
  }
  // The screen row from column onward shows text (spaces as blank cells).
  static void expect_row(int row, int column, const std::string& text) {
    for (size_t k = 0; k < text.size(); ++k) {
      // char may be signed, and a byte over 127 would then index the font with a negative number;
      // the cast to uint8_t prevents that.
      EXPECT_TRUE(cell_shows(row, column + static_cast<int>(k), static_cast<uint8_t>(text[k])))
          << "row " << row << " column " << column + static_cast<int>(k) << " should show '"
          << text[k] << "'";
    }
  }
  static bool cell_blank(int row, int column) { return cell_shows(row, column, ' '); }
};

TEST_F(TextTest, PanelTextGoesDownTheWindow) {
  // The window is 10 columns wide. The expected strings are padded to that width where the rest of
  // the row must be blank, and each line feed returns to column 71, not to the screen's left edge.
  mem_set_text_window(2, 71, 30, 80);
  mem_out_text("Draw\nPaint\n\nNext Part\nX");
  expect_row(2, 71, "Draw      ");
  expect_row(3, 71, "Paint     ");
  expect_row(4, 71, "          ");
  expect_row(5, 71, "Next Part ");
  expect_row(6, 71, "X");
  EXPECT_TRUE(cell_blank(2, 70));
  EXPECT_TRUE(cell_blank(1, 71));
}

TEST_F(TextTest, WrapOnContinuesWrapOffDropsToLineFeed) {
  mem_set_text_window(10, 20, 12, 24);
  mem_out_text("ABCDEFG");
  expect_row(10, 20, "ABCDE");
  expect_row(11, 20, "FG   ");
  EXPECT_TRUE(cell_blank(10, 25));

  // Clearing the window also homes the position, so the second half starts again at row 10, column
  // 20.
  mem_clear_screen(2);
  mem_set_text_wrap(0);
  // F and G are dropped, not held back: the line feed goes down one row from the full one, so HI
  // lands on row 11 and row 12 stays empty.
  mem_out_text("ABCDEFG\nHI");
  expect_row(10, 20, "ABCDE");
  expect_row(11, 20, "HI   ");
  EXPECT_TRUE(cell_blank(10, 25));
  EXPECT_TRUE(cell_blank(12, 20));
}

// Six characters exactly fill the 2 by 3 window without scrolling it. The scroll waits for the
// next character; otherwise the row ABC would be lost as soon as F was written.
TEST_F(TextTest, FullLastRowScrollsOnTheNextCharacter) {
  mem_set_text_window(5, 5, 6, 7);
  mem_out_text("ABCDEF");
  expect_row(5, 5, "ABC");
  expect_row(6, 5, "DEF");
  mem_out_text("G");
  expect_row(5, 5, "DEF");
  expect_row(6, 5, "G  ");
}

TEST_F(TextTest, LineFeedPastTheLastRowScrollsTheWindowOnly) {
  mem_set_color(4);
  mem_move_to(0, 0);
  mem_line_to(639, 479);  // crosses cells inside and outside the window
  const uint8_t outside_before = memory_screen.pixels[100][100];
  mem_set_text_window(10, 30, 11, 40);
  // This pixel is three rows below the window's last pixel row and within its columns, where text
  // running over the bottom edge would show.
  const uint8_t below_before = memory_screen.pixels[11 * 16 + 3][(30 - 1) * 8 + 2];
  // Three lines in two rows force one scroll, which drops "one". The drawn line passes through the
  // window's lower left corner, so its pixels must be gone from those cells afterwards.
  mem_out_text("one\ntwo\nthree");
  expect_row(10, 30, "two        ");
  expect_row(11, 30, "three      ");
  EXPECT_EQ(memory_screen.pixels[100][100], outside_before);
  EXPECT_EQ(memory_screen.pixels[11 * 16 + 3][(30 - 1) * 8 + 2], below_before);
  EXPECT_EQ(memory_screen.pixels[300][400], 4);  // on the line, outside the window
  mem_out_text("\n");
  expect_row(10, 30, "three      ");
  expect_row(11, 30, "           ");
}

TEST_F(TextTest, CharactersFillTheirCellAndIgnoreTheClipRegion) {
  mem_set_color(2);
  mem_move_to(0, 5);
  mem_line_to(639, 5);
  mem_set_clip_region(300, 300, 310, 310);
  // The two spaces must erase the line inside their cells. The three cells end at x 23, so the
  // line has to survive at x 24.
  mem_out_text("  Q");
  expect_row(1, 1, "  Q");
  EXPECT_EQ(memory_screen.pixels[5][24], 2);
}

TEST_F(TextTest, TextPositionTakesTheNearestRowAndColumn) {
  mem_set_text_window(3, 10, 8, 20);  // 6 rows, 11 columns
  // Positions count from 1 inside the window: row -32768, column 5 becomes row 1, column 5, which
  // is screen row 3 and column 10 + 5 - 1 = 14.
  struct Case {
    int16_t row, column;
    int screen_row, screen_column;
  } const cases[] = {{1, 1, 3, 10},      {6, 11, 8, 20},    {0, 0, 3, 10}, {7, 12, 8, 20},
                     {-32768, 5, 3, 14}, {4, 32767, 6, 20}, {3, -3, 5, 10}};
  for (const Case& c : cases) {
    mem_clear_screen(0);
    mem_set_text_position(c.row, c.column);
    mem_out_text("Z");
    EXPECT_TRUE(cell_shows(c.screen_row, c.screen_column, 'Z')) << c.row << "," << c.column;
  }
}

TEST_F(TextTest, TextWindowIsOrderedAndClamped) {
  mem_set_text_position(5, 5);
  // Rows -3 to 40 become 1 to 30 and columns 75 to 90 become 75 to 80. Setting the window also
  // homes the position, so W appears in its first cell and not at the earlier 5, 5.
  mem_set_text_window(40, 90, -3, 75);
  EXPECT_EQ(memory_screen.window_top, 1);
  EXPECT_EQ(memory_screen.window_bottom, 30);
  EXPECT_EQ(memory_screen.window_left, 75);
  EXPECT_EQ(memory_screen.window_right, 80);
  mem_out_text("W");
  EXPECT_TRUE(cell_shows(1, 75, 'W'));
}

TEST_F(TextTest, ClearingTheWindowHomesThePosition) {
  mem_out_text("outside");
  mem_set_text_window(4, 4, 6, 9);
  mem_out_text("inside\nmore");
  // An unknown area number is ignored. 2 clears the window alone and 0 the whole screen; both home
  // the position.
  mem_clear_screen(1);  // no such area
  expect_row(5, 4, "more");
  mem_clear_screen(2);
  expect_row(1, 1, "outside");
  for (int row = 4; row <= 6; ++row) expect_row(row, 4, "      ");
  mem_out_text("H");
  EXPECT_TRUE(cell_shows(4, 4, 'H'));

  mem_out_text("ab");
  mem_clear_screen(0);
  expect_row(1, 1, "       ");
  mem_out_text("K");
  // Clearing the whole screen keeps the window, so home is still its top left cell.
  EXPECT_TRUE(cell_shows(4, 4, 'K'));
}

TEST_F(TextTest, EveryByteIsDrawnSafely) {
  std::string all;
  // Byte 0 is left out because it would end the C string.
  for (int byte = 1; byte <= 255; ++byte) all += static_cast<char>(byte);
  mem_set_text_window(28, 1, 30, 80);
  // After the second line feed come 245 glyphs, which is 3 * 80 + 5: three full rows and then 251
  // to 255 in columns 1 to 5 of the last row.
  mem_out_text(all.c_str());
  mem_out_text(all.c_str());
  // 2 * 254 glyphs and 2 line feeds in 3 rows of 80: the last row holds the
  // glyphs after the second line feed: bytes 11 to 255, the last 5 of them.
  EXPECT_TRUE(cell_shows(30, 1, 251));
  EXPECT_TRUE(cell_shows(30, 5, 255));
  EXPECT_TRUE(cell_blank(30, 6));
  EXPECT_TRUE(cell_blank(27, 1));
}

TEST_F(TextTest, WithoutGraphicsOnlyPositionsAdvance) {
  mem_set_video_mode(-1);
  mem_set_text_window(1, 1, 2, 3);
  // D wraps to row 2, the line feed scrolls and so stays on row 2, and E moves the column on to 2.
  // Wrapping and scrolling thus keep their effect on the position with graphics off.
  mem_out_text("ABCD\nE");
  EXPECT_EQ(memory_screen.text_row, 2);
  EXPECT_EQ(memory_screen.text_column, 2);
  for (const auto& row : memory_screen.pixels) {
    for (uint8_t p : row) ASSERT_EQ(p, 0);
  }
}

}  // namespace
