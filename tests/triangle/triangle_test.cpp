// The triangle demonstration, checked through its trace.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/headless.h"
#include "triangle/triangle.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

size_t index_of(const std::vector<std::string>& lines, const std::string& line, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i) {
    if (lines[i] == line) return i;
  }
  return lines.size();
}

std::vector<std::string> triangle_at(const std::vector<std::string>& lines, size_t n) {
  // Each triangle is a move_to and three line_to, after set_video_mode and clear_screen.
  const size_t first = 2 + 4 * n;
  return {lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(first + 4)};
}

}  // namespace

TEST(Triangle, DrawsSevenGenerationsThenWaits) {
  const auto lines = lines_of(run_headless(triangle_main, "ab"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "set_video_mode 18 1");
  EXPECT_EQ(lines[1], "clear_screen 0");
  const size_t message = index_of(lines, "out_text \"Press any key to paint.\"");
  ASSERT_LT(message, lines.size());
  EXPECT_EQ(message, 2 + 1093 * 4 + 1);
  EXPECT_EQ(lines[message - 1], "set_text_position 30 1");
  const std::vector<std::string> drawing(lines.begin(), lines.begin() + static_cast<long>(message));
  EXPECT_EQ(count_prefix(drawing, "move_to"), 1093u);
  EXPECT_EQ(count_prefix(drawing, "line_to"), 3 * 1093u);

  const std::vector<std::string> largest = {"move_to 320 440", "line_to 120 40", "line_to 520 40",
                                            "line_to 320 440"};
  EXPECT_EQ(triangle_at(lines, 0), largest);
  // Part 2's copy follows the root and the 364 triangles under each of parts 0 and 1.
  const std::vector<std::string> part2 = {"move_to 320 440", "line_to 220 240",
                                          "line_to 420 240", "line_to 320 440"};
  EXPECT_EQ(triangle_at(lines, 1 + 2 * 364), part2);
  // The smallest triangles are 1/64 of the first: 6 pixels wide.
  EXPECT_EQ(triangle_at(lines, 6)[1], "line_to 120 40");
  EXPECT_EQ(triangle_at(lines, 6)[2], "line_to 126 40");

  const std::vector<std::string> tail = {
      "get_key 97",          "clear_screen 0", "set_text_position 30 1",
      "out_text \"Press any key to exit.\"", "get_key 98", "set_video_mode -1 1"};
  ASSERT_EQ(lines.size(), message + 1 + 9991 + tail.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(message + 1),
                                     lines.begin() + static_cast<long>(message + 3)),
            std::vector<std::string>(tail.begin(), tail.begin() + 2));
  EXPECT_EQ(count_prefix(lines, "set_pixel"), 9991u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            std::vector<std::string>(tail.begin() + 2, tail.end()));
}

TEST(Triangle, KeyDuringPaintingEndsTheProgramAfterTheMessage) {
  int status = -1;
  const auto lines = lines_of(run_headless(triangle_main, "a<after 100>b", &status));
  EXPECT_EQ(status, 0);  // the program ended by itself, not by running out of keys
  EXPECT_EQ(count_prefix(lines, "set_pixel"), 99u - 8u);
  ASSERT_GE(lines.size(), 4u);
  const std::vector<std::string> tail = {"out_text \"Press any key to exit.\"", "get_key 98",
                                         "set_video_mode -1 1"};
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), tail);
}

TEST(Triangle, ExtendedKeyAtTheFirstWaitIsTakenWhole) {
  const auto lines = lines_of(run_headless(triangle_main, "<Up>b"));
  EXPECT_EQ(count_prefix(lines, "set_pixel"), 9991u);
  EXPECT_EQ(index_of(lines, "get_key 0") + 1, index_of(lines, "get_key 72"));
  EXPECT_EQ(lines.back(), "set_video_mode -1 1");
}

TEST(Triangle, KeyDuringDrawingEndsTheFirstWait) {
  // Drawing never looks at the keyboard, so the key is read by the wait.
  const auto lines = lines_of(run_headless(triangle_main, "<after 1>a"));
  const size_t read = index_of(lines, "get_key 97");
  ASSERT_LT(read, lines.size());
  EXPECT_EQ(lines[read - 1], "out_text \"Press any key to paint.\"");
}

TEST(Triangle, TraceMatchesTheRecordedRun) {
  // Every call of a whole run, the painting's random pixels included.
  std::ifstream golden(GOLDEN_DIR "/triangle_ab.trace");
  ASSERT_TRUE(golden) << "missing golden trace";
  std::ostringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(run_headless(triangle_main, "ab"), expected.str());
}
