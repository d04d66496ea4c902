// triangle in a real window with its title and icon: each picture shows
// exactly what the in-memory screen holds at that key wait, scaled up and
// centred in any window shape, and the second key ends the program.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "common/rand.h"
#include "screen/headless.h"
#include "screen/memory_screen.h"
#include "screen/window_icons.h"
#include "triangle/triangle.h"
#include "x_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t black = 0x000000;
constexpr uint32_t white = 0xFFFFFF;

// The screen as triangle leaves it at a key wait, as 0xRRGGBB values.
struct Expected {
  std::vector<uint32_t> colors;  // screen_width * screen_height
  std::string trace;
  uint32_t at(int x, int y) const { return colors[static_cast<size_t>(y * screen_width + x)]; }
};

Expected run_to_wait(const char* keys) {
  common::srand(1);  // every run paints the same picture
  Expected e;
  e.trace = run_headless(triangle_main, keys);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const Rgb6& c = memory_screen.palette[memory_screen.pixels[y][x]];
      e.colors.push_back(static_cast<uint32_t>(widen_component(c.red)) << 16 |
                         static_cast<uint32_t>(widen_component(c.green)) << 8 |
                         widen_component(c.blue));
    }
  }
  return e;
}

// Where the picture must sit in a window of that size: the largest whole
// scale that fits, centred.
struct Placement {
  int scale = 1, left = 0, top = 0;
};

Placement placement_in(const Picture& shot) {
  Placement p;
  p.scale = std::max(1, std::min(shot.width / screen_width, shot.height / screen_height));
  p.left = (shot.width - screen_width * p.scale) / 2;
  p.top = (shot.height - screen_height * p.scale) / 2;
  return p;
}

// The first difference between window and expectation, or "" if none.
std::string difference(const Picture& shot, const Expected& expected) {
  const Placement p = placement_in(shot);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const int sx = (x - p.left) / p.scale;
      const int sy = (y - p.top) / p.scale;
      const bool inside = x >= p.left && y >= p.top && sx < screen_width && sy < screen_height;
      const uint32_t want = inside ? expected.at(sx, sy) : black;
      if (shot.at(x, y) != want) {
        std::ostringstream message;
        message << "in a window of " << shot.width << " x " << shot.height << ", pixel (" << x
                << ", " << y << ") is " << std::hex << shot.at(x, y) << ", expected " << want;
        return message.str();
      }
    }
  }
  return "";
}

// The window shows what is expected, checked until it does or time is up.
std::string wait_for_picture(const XServer& server, const std::string& window,
                             const Expected& expected, Picture* shot) {
  std::string problem = "no screenshot";
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
    const std::optional<Picture> taken = screenshot(server, window);
    if (!taken) continue;
    *shot = *taken;
    problem = difference(*shot, expected);
    if (problem.empty()) break;
  }
  return problem;
}

class TriangleWindowTest : public XTest {
 protected:
  TriangleWindowTest() {
    x_width = 1600;  // room for the window at scale 2
    x_height = 1200;
  }
};

TEST_F(TriangleWindowTest, ShowsBothPicturesAndEndsAfterTheSecondKey) {
  const Expected drawn = run_to_wait("");
  const Expected painted = run_to_wait("x");

  Child triangle = start({TRIANGLE_PATH});
  const std::optional<std::string> window = server.find_window("Arboria triangle");
  ASSERT_TRUE(window) << "triangle's window did not show. " << stderr_text();

  // Its icon is the one drawn for it, colour for colour.
  const std::optional<std::vector<uint32_t>> icon =
      server.window_property(*window, "_NET_WM_ICON");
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
