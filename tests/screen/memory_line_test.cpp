// Lines on the in-memory screen: the pixel rule, exact clipping and extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "screen/memory_screen.h"

namespace {

// Both corners belong to the region, so a clip with x1 equal to x2 and y1 equal to y2 holds one
// pixel. reference_line doesn't sort the corners: x1 must not exceed x2, nor y1 exceed y2.
struct Clip {
  int x1, y1, x2, y2;
};
constexpr Clip whole_screen{0, 0, screen_width - 1, screen_height - 1};

// The pixels of a line inside clip, straight from the rule: pixel i lies i
// steps along the major axis and floor((2*i*m + n) / (2*n)) along the minor.
std::vector<uint8_t> reference_line(int x0, int y0, int x1, int y1, Clip clip) {
  // One byte per pixel, row after row, so pixel x, y is at y * screen_width + x, the order in
  // which expect_line walks the real pixels.
  std::vector<uint8_t> set(screen_width * screen_height, 0);
  // Ends may lie anywhere in the int16_t range, so a line can be 65535 steps long. 2 * i * m then
  // reaches about 8.6 billion, which needs 64 bits.
  const int64_t dx = x1 - x0, dy = y1 - y0;
  // A tie may go either way: with m equal to n the minor step comes out as i, so both axes advance
  // together.
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const int64_t n = x_major ? std::abs(dx) : std::abs(dy);
  const int64_t m = x_major ? std::abs(dy) : std::abs(dx);
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  for (int64_t i = 0; i <= n; ++i) {
    // The minor distance is measured from the start and gets its sign afterwards, so a half rounds
    // away from the start in either direction. From 0,0 to 4,2, n is 4 and m is 2, and i from 0 to
    // 4 gives 0, 1, 1, 2, 2. A line of one point has n 0 and must not reach the division.
    const int64_t minor = n == 0 ? 0 : (2 * i * m + n) / (2 * n);
    const int64_t x = x0 + sx * (x_major ? i : minor);
    const int64_t y = y0 + sy * (x_major ? minor : i);
    // Clipping comes after rounding, so a clipped line keeps exactly the pixels the whole line has
    // there. The clip must lie on the screen, since it is also what keeps the index inside set.
    if (x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2) set[y * screen_width + x] = 1;
  }
  return set;
}

// memory_screen is shared by all the tests, so SetUp switches the mode to start each one from a
// reset screen. It also picks colour 9, which expect_line relies on when it compares pixels.
class LineTest : public testing::Test {
 protected:
  void SetUp() override {
    mem_set_video_mode(18);
    mem_set_color(9);
  }
  static void draw(int x0, int y0, int x1, int y1, Clip clip = whole_screen) {
    // Clearing the bytes directly leaves mode, colour and palette alone; switching the mode again
    // would put the colour back to 15.
    std::fill(&memory_screen.pixels[0][0],
              &memory_screen.pixels[0][0] + sizeof memory_screen.pixels, 0);
    // The region stays in force between calls, so it is set for each line, even when it is the
    // whole screen.
    mem_set_clip_region(static_cast<int16_t>(clip.x1), static_cast<int16_t>(clip.y1),
                        static_cast<int16_t>(clip.x2), static_cast<int16_t>(clip.y2));
    mem_move_to(static_cast<int16_t>(x0), static_cast<int16_t>(y0));
    mem_line_to(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
  }
  // Draws the line and compares every pixel of the screen with the rule.
  static void expect_line(int x0, int y0, int x1, int y1, Clip clip = whole_screen) {
    draw(x0, y0, x1, y1, clip);
    const std::vector<uint8_t> expected = reference_line(x0, y0, x1, y1, clip);
    const uint8_t* pixels = &memory_screen.pixels[0][0];
    int wrong = 0, first_wrong = -1;
    for (int i = 0; i < screen_width * screen_height; ++i) {
      // reference_line marks pixels with 1, while the screen holds the drawing colour, so 1 stands
      // for 9 here.
      if (pixels[i] != (expected[i] ? 9 : 0)) {
        // Mismatches are counted and the first is remembered, so a bad line gives one message with
        // a place to look instead of thousands.
        if (wrong++ == 0) first_wrong = i;
      }
    }
    EXPECT_EQ(wrong, 0) << "line " << x0 << "," << y0 << " to " << x1 << "," << y1 << " clip "
                        << clip.x1 << "," << clip.y1 << "-" << clip.x2 << "," << clip.y2
                        << ": first wrong pixel at " << first_wrong % screen_width << ","
                        << first_wrong / screen_width;
    // The position moves to the end that was asked for, even if clipping kept that end, or the
    // whole line, from being drawn.
    EXPECT_EQ(memory_screen.x, x1);
    EXPECT_EQ(memory_screen.y, y1);
  }
  static int lit_count() {
    const uint8_t* pixels = &memory_screen.pixels[0][0];
    return static_cast<int>(
        std::count_if(pixels, pixels + screen_width * screen_height, [](uint8_t p) { return p; }));
  }
};

// The count and the listed pixels together prove the exact set: nothing missing and nothing extra.
// The first two cases are the same segment in both directions and differ at x 1 (y 1 against y 0)
// and x 3 (y 2 against y 1), because halves round away from the start.
TEST_F(LineTest, HalvesRoundAwayFromTheStart) {
  struct Point {
    int x, y;
  };
  struct Case {
    Point from, to;
    std::vector<Point> pixels;
  };
  const Case cases[] = {
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {{4, 2}, {0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {{10, 10}, {11, 12}, {{10, 10}, {11, 11}, {11, 12}}},
      {{10, 10}, {10, 10}, {{10, 10}}},
      {{20, 5}, {17, 5}, {{17, 5}, {18, 5}, {19, 5}, {20, 5}}},
  };
  for (const Case& c : cases) {
    draw(c.from.x, c.from.y, c.to.x, c.to.y);
    EXPECT_EQ(lit_count(), static_cast<int>(c.pixels.size()));
    for (const Point& p : c.pixels)
      EXPECT_EQ(memory_screen.pixels[p.y][p.x], 9) << p.x << "," << p.y;
  }
}

// The two loops cover all 361 offsets up to 9 steps each way, including the horizontal, vertical
// and diagonal ones and the single point at 0, 0.
TEST_F(LineTest, EveryOctantFollowsTheRule) {
  for (int dy = -9; dy <= 9; ++dy) {
    for (int dx = -9; dx <= 9; ++dx) expect_line(100, 100, 100 + dx, 100 + dy);
  }
  expect_line(0, 0, 639, 479);
  expect_line(639, 0, 0, 479);
  expect_line(5, 470, 7, 0);
}

TEST_F(LineTest, ClippedLinesDrawWhatTheWholeLineDrawsInside) {
  const Clip box{100, 50, 300, 200};
  struct Case {
    int x0, y0, x1, y1;
    Clip clip;
  };
  // The lines enter and leave through different sides, start just outside the corners, miss the
  // box, or run the full int16_t range, where the difference of 65535 no longer fits in 16 bits.
  // With the one-pixel clip at 320, 240, step 320 gives (2 * 320 * 479 + 639) / 1278 = 240, so
  // that pixel must be lit.
  const Case cases[] = {
      {0, 0, 400, 250, box},
      {400, 250, 0, 0, box},
      {50, 120, 350, 130, box},
      {200, 0, 210, 400, box},
      {99, 49, 301, 201, box},
      {150, 100, 1000, 107, box},
      {-32768, -32768, 32767, 32767, whole_screen},
      {32767, 240, -32768, 239, whole_screen},
      {-32767, 100, 32767, 101, box},
      {320, -32768, 321, 32767, box},
      {-32768, 32767, 32767, -32768, whole_screen},
      {-32768, 0, 32767, 32767, whole_screen},
      {-20000, -15000, 900, 700, whole_screen},
      {700, 100, 650, 300, whole_screen},
      {120, 60, 120, 60, box},
      {10, 10, 10, 10, box},
      {0, 0, 639, 479, {320, 240, 320, 240}},
      {300, 201, 100, 49, box},
      {-32768, -32768, -32768, 32767, whole_screen},
  };
  for (const Case& c : cases) expect_line(c.x0, c.y0, c.x1, c.y1, c.clip);
  // Each line is centred on 101, 51, one pixel in from the corner at 100, 50, so its ends fall on
  // both sides of the two edges that meet there.
  for (int dy = -3; dy <= 3; ++dy) {  // short lines across a corner of the region
    for (int dx = -3; dx <= 3; ++dx) expect_line(101 + dx, 51 - dy, 101 - dx, 51 + dy, box);
  }
}

TEST_F(LineTest, ScatteredLinesAndClipsFollowTheRule) {
  uint32_t state = 12345;
  // The seed is fixed, so the same build draws the same lines on each run. Unsigned arithmetic
  // wraps without harm, and the shift drops the low bits, which repeat quickly in this kind of
  // generator. Both low and high can be returned.
  const auto next = [&state](int low, int high) {
    state = state * 1103515245u + 12345u;
    return low + static_cast<int>((state >> 8) % static_cast<uint32_t>(high - low + 1));
  };
  for (int k = 0; k < 150; ++k) {
    const int reach = k % 3 == 0 ? 32767 : k % 3 == 1 ? 1200 : 700;
    // The ranges keep the corners in order and make every region contain the pixel 320, 240, so
    // reference_line can use the clip as it stands.
    const Clip clip{next(0, 320), next(0, 240), next(320, 639), next(240, 479)};
    expect_line(next(-reach, reach), next(-reach, reach), next(-reach, reach), next(-reach, reach),
                clip);
  }
}

TEST_F(LineTest, ClipRegionIsOrderedAndClampedToTheScreen) {
  // The corners are swapped first and then clamped: x from -50 to 900 becomes 0 to 639, and y from
  // -7 to 300 becomes 0 to 300.
  mem_set_clip_region(900, 300, -50, -7);
  EXPECT_EQ(memory_screen.clip_x1, 0);
  EXPECT_EQ(memory_screen.clip_y1, 0);
  EXPECT_EQ(memory_screen.clip_x2, 639);
  EXPECT_EQ(memory_screen.clip_y2, 300);

  mem_set_clip_region(10, 20, 30, 40);
  struct Probe {
    int16_t x, y;
    bool drawn;
  };
  const Probe probes[] = {{10, 20, true},  {30, 40, true},  {9, 20, false},        {31, 40, false},
                          {20, 41, false}, {-1, -1, false}, {-32768, 32767, false}};
  for (const Probe& p : probes) {
    mem_set_pixel(p.x, p.y);
    // Off-screen probes have no pixel to look up. They are still drawn, and the count of 2 at the
    // end would show a write that landed elsewhere on the screen.
    if (p.x >= 0 && p.y >= 0 && p.x < screen_width && p.y < screen_height) {
      EXPECT_EQ(memory_screen.pixels[p.y][p.x] == 9, p.drawn) << p.x << "," << p.y;
    }
  }
  EXPECT_EQ(lit_count(), 2);
}

TEST_F(LineTest, WithoutGraphicsOnlyThePositionMoves) {
  mem_set_video_mode(-1);
  mem_set_clip_region(5, 5, 6, 6);
  // The region asked for is ignored while graphics is off, so the right edge is still that of the
  // whole screen.
  EXPECT_EQ(memory_screen.clip_x2, 639);
  mem_move_to(10, 10);
  mem_line_to(50, 60);
  mem_set_pixel(3, 3);
  EXPECT_EQ(memory_screen.x, 50);
  EXPECT_EQ(memory_screen.y, 60);
  EXPECT_EQ(lit_count(), 0);
}

TEST_F(LineTest, ExtremeLinesWriteNothingOutsideThePixels) {
  const uint32_t table[screen_color_count] = {};
  mem_remap_all_palette(table);
  // These values lie on and just past the edges of both axes and at the ends of int16_t. Negating
  // -32768 gives 32768 as an int, which the cast turns back into -32768.
  const int16_t far[] = {-32768, -32767, -1, 0, 639, 640, 479, 480, 32767};
  for (int16_t x0 : far) {
    for (int16_t y1 : far) {
      mem_move_to(x0, static_cast<int16_t>(-y1));
      mem_line_to(static_cast<int16_t>(-x0), y1);
      mem_line_to(y1, x0);
    }
  }
  // The fields beside the pixels serve as guards: a write past the array could change one of them.
  // The palette was set to zeros so that a stray 9 would show.
  EXPECT_TRUE(memory_screen.graphics);
  for (const Rgb6& entry : memory_screen.palette)
    EXPECT_EQ(entry.red + entry.green + entry.blue, 0);
  EXPECT_EQ(memory_screen.color, 9);
  EXPECT_EQ(memory_screen.text_color, 15);
  EXPECT_EQ(memory_screen.clip_x1, 0);
  EXPECT_EQ(memory_screen.clip_y2, 479);
  EXPECT_EQ(memory_screen.window_right, 80);
}

}  // namespace
