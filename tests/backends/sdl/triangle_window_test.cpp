// triangle in a real window with its title and icon: each picture shows
// exactly what the in-memory screen holds at that key wait, scaled up and
// centred in any window shape, and the second key ends the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "backends/sdl/window_icons.h"
#include "triangle/triangle.h"
#include "window_picture.h"
#include "x_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t black = 0x000000;
constexpr uint32_t white = 0xFFFFFF;

class TriangleWindowTest : public XTest {
 protected:
  TriangleWindowTest() {
    x_width = 1600;  // room for the window at scale 2
    x_height = 1200;
  }
};

TEST_F(TriangleWindowTest, BothPicturesThenEndsOnKeyTwo) {
  const Expected drawn = run_to_wait(triangle_main, "");
  const Expected painted = run_to_wait(triangle_main, "x");

  Child triangle = start({TRIANGLE_PATH});
  const std::optional<std::string> window = server.find_window("Arboria triangle");
  ASSERT_TRUE(window) << "triangle's window did not show. " << stderr_text();

  // Its icon is the one drawn for it, colour for colour.
  const std::optional<std::vector<uint32_t>> icon = server.window_property(*window, "_NET_WM_ICON");
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->size(), 2u + window_icon_size * window_icon_size);
  EXPECT_EQ((*icon)[0], static_cast<uint32_t>(window_icon_size));
  EXPECT_EQ((*icon)[1], static_cast<uint32_t>(window_icon_size));
  for (int i = 0; i < window_icon_size * window_icon_size; ++i) {
    const uint8_t* rgba = &triangle_window_icon[i * 4];
    const uint32_t argb = static_cast<uint32_t>(rgba[3]) << 24 |
                          static_cast<uint32_t>(rgba[0]) << 16 |
                          static_cast<uint32_t>(rgba[1]) << 8 | rgba[2];
    ASSERT_EQ((*icon)[static_cast<size_t>(2 + i)], argb) << "icon pixel " << i;
  }

  Picture shot;
  ASSERT_EQ(wait_for_picture(server, *window, drawn, &shot), "");
  const Placement p = placement_in(shot);
  EXPECT_EQ(p.scale, 2);
  const auto window_at = [&](int x, int y) {
    return shot.at(p.left + x * p.scale, p.top + y * p.scale);
  };
  // The corners of the largest triangle and every end point the trace's
  // lines reach are white; the middle of the big hole and the corners of
  // the screen are black.
  EXPECT_EQ(window_at(120, 40), white);
  EXPECT_EQ(window_at(520, 40), white);
  EXPECT_EQ(window_at(320, 440), white);
  std::istringstream trace(drawn.trace);
  int ends = 0;
  for (std::string line; std::getline(trace, line);) {
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "line_to %d %d", &x, &y) == 2) {
      ++ends;
      EXPECT_EQ(window_at(x, y), white) << line;
    }
  }
  EXPECT_EQ(ends, 1093 * 3);
  EXPECT_EQ(window_at(320, 200), black);
  EXPECT_EQ(window_at(0, 0), black);
  EXPECT_EQ(window_at(639, 0), black);

  // A window of another shape shows the same picture, at the largest
  // whole scale, with black borders around it.
  // (Moved to the corner first, so that all of it is on the X screen.)
  ASSERT_TRUE(server.run({"xdotool", "windowmove", "--sync", *window, "0", "0", "windowsize",
                          "--sync", *window, "1500", "1100"}));
  ASSERT_EQ(wait_for_picture(server, *window, drawn, &shot), "");
  EXPECT_EQ(shot.width, 1500);
  EXPECT_EQ(placement_in(shot).left, 110);
  EXPECT_EQ(placement_in(shot).top, 70);

  ASSERT_TRUE(server.type_keys(*window, {"x"}));
  ASSERT_EQ(wait_for_picture(server, *window, painted, &shot), "");
  EXPECT_FALSE(triangle.wait(0ms)) << "triangle ended before the second key";

  ASSERT_TRUE(server.type_keys(*window, {"y"}));
  EXPECT_EQ(triangle.wait(5s), 0) << stderr_text();
}

}  // namespace
