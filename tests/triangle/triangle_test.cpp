// The triangle demonstration, checked through its trace.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/golden.h"
#include "tests/triangle/run_triangle.h"

namespace {

// Each triangle is a move_to and three line_to, after set_video_mode and clear_screen.
Trace triangle_at(const Trace& lines, size_t n) {
  const size_t first = 2 + 4 * n;
  return slice(lines, first, first + 4);
}

TEST(Triangle, DrawsSevenGenerationsThenWaits) {
  const Trace lines = run_triangle("ab").trace;
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "set_video_mode 18 1");
  EXPECT_EQ(lines[1], "clear_screen 0");
  const size_t message = find_line(lines, "out_text \"Press any key to paint.\"");
  ASSERT_LT(message, lines.size());
  EXPECT_EQ(message, 2 + 1093 * 4 + 1);
  EXPECT_EQ(lines[message - 1], "set_text_position 30 1");
  EXPECT_EQ(count_prefix(lines, "move_to", 0, message), 1093u);
  EXPECT_EQ(count_prefix(lines, "line_to", 0, message), 3 * 1093u);

  const Trace largest = {"move_to 320 440", "line_to 120 40", "line_to 520 40", "line_to 320 440"};
  EXPECT_EQ(triangle_at(lines, 0), largest);
  // Part 2's copy follows the root and the 364 triangles under each of parts 0 and 1.
  const Trace part2 = {"move_to 320 440", "line_to 220 240", "line_to 420 240", "line_to 320 440"};
  EXPECT_EQ(triangle_at(lines, 1 + 2 * 364), part2);
  // The smallest triangles are 1/64 of the first: 6 pixels wide.
  EXPECT_EQ(triangle_at(lines, 6)[1], "line_to 120 40");
  EXPECT_EQ(triangle_at(lines, 6)[2], "line_to 126 40");

  const Trace tail = {"get_key 97",
                      "clear_screen 0",
                      "set_text_position 30 1",
                      "out_text \"Press any key to exit.\"",
                      "get_key 98",
                      "set_video_mode -1 1"};
  ASSERT_EQ(lines.size(), message + 1 + 9991 + tail.size());
  EXPECT_EQ(slice(lines, message + 1, message + 3), slice(tail, 0, 2));
  EXPECT_EQ(count_prefix(lines, "set_pixel"), 9991u);
  EXPECT_EQ(slice(lines, lines.size() - 4, lines.size()), slice(tail, 2, tail.size()));
}

TEST(Triangle, KeyDuringPaintingEndsTheProgramAfterTheMessage) {
  const ProgramRun run = run_triangle("a<after 100>b");
  EXPECT_EQ(run.status, 0);  // the program ended by itself, not by running out of keys
  EXPECT_EQ(count_prefix(run.trace, "set_pixel"), 99u - 8u);
  ASSERT_GE(run.trace.size(), 4u);
  const Trace tail = {"out_text \"Press any key to exit.\"", "get_key 98", "set_video_mode -1 1"};
  EXPECT_EQ(slice(run.trace, run.trace.size() - 3, run.trace.size()), tail);
}

TEST(Triangle, ExtendedKeyAtTheFirstWaitIsTakenWhole) {
  const Trace lines = run_triangle("<Up>b").trace;
  EXPECT_EQ(count_prefix(lines, "set_pixel"), 9991u);
  EXPECT_EQ(find_line(lines, "get_key 0") + 1, find_line(lines, "get_key 72"));
  EXPECT_EQ(lines.back(), "set_video_mode -1 1");
}

TEST(Triangle, KeyDuringDrawingEndsTheFirstWait) {
  // Drawing never looks at the keyboard, so the key is read by the wait.
  const Trace lines = run_triangle("<after 1>a").trace;
  const size_t read = find_line(lines, "get_key 97");
  ASSERT_LT(read, lines.size());
  EXPECT_EQ(lines[read - 1], "out_text \"Press any key to paint.\"");
}

// Every call of a whole run, the painting's random pixels included.
TEST(Triangle, TraceMatchesTheRecordedRun) {
  EXPECT_EQ(golden_difference(GOLDEN_DIR "/triangle_ab.trace", run_triangle("ab").text), "");
}

}  // namespace
