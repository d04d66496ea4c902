// The window's place kept in window.ini: a window moved and resized comes
// back so, a full-screen one in full screen, where a small screen shows
// the picture at 960 x 720; a damaged file changes nothing, and a place on
// no display or a size too large for it is not taken.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "backends/sdl/window_state.h"
#include "probe_fixture.h"

namespace {

using namespace std::chrono_literals;

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.width << "x" << g.height << " at " << g.x << ", " << g.y;
}

std::optional<Geometry> geometry_of(const XServer& server, const std::string& window) {
  const std::optional<std::string> shell =
      server.run({"xdotool", "getwindowgeometry", "--shell", window});
  if (!shell) return std::nullopt;
  Geometry g;
  std::istringstream lines(*shell);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const int value = std::stoi(line.substr(equals + 1));
    if (name == "X") g.x = value;
    if (name == "Y") g.y = value;
    if (name == "WIDTH") g.width = value;
    if (name == "HEIGHT") g.height = value;
  }
  return g;
}

// The smallest rectangle holding every pixel that is not black.
Geometry lit_area(const Picture& shot) {
  int left = shot.width, top = shot.height, right = -1, bottom = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.at(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class PlaceTest : public ProbeTest {
 protected:
  std::string ini_path() const { return folder + "/config/arboria/window.ini"; }
  void write_ini(const std::string& text) {
    std::filesystem::create_directories(folder + "/config/arboria");
    std::ofstream(ini_path()) << text;
  }
  // Closes the probe's window as a window manager would; the probe ends.
  void close_probe() {
    ASSERT_TRUE(server.close_window(window));
    ASSERT_EQ(probe.wait(10s), 0) << stderr_text();
  }
  // The window's geometry once it is expected, or the last one seen.
  Geometry wait_for_geometry(const Geometry& expected) {
    Geometry seen;
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
      seen = geometry_of(server, window).value_or(Geometry{});
      if (seen == expected) break;
    }
    return seen;
  }
  // Where the frame probe's picture shows, once it is expected, or where
  // it showed last.
  Geometry wait_for_picture_at(const Geometry& expected, Picture* shot) {
    Geometry seen;
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
      const std::optional<Picture> taken = screenshot(server, window);
      if (!taken) continue;
      *shot = *taken;
      seen = lit_area(*shot);
      if (seen == expected) break;
    }
    return seen;
  }
};

// Another program's place in the file stays as it is.
TEST_F(PlaceTest, WindowMovedAndResizedComesBackSo) {
  const std::string designer = "[designer]\nx=7\ny=8\nwidth=1280\nheight=960\nfullscreen=1\n";
  write_ini(designer);
  start_probe("keys");
  ASSERT_TRUE(server.run({"xdotool", "windowmove", "--sync", window, "50", "60", "windowsize",
                          "--sync", window, "800", "700"}));
  close_probe();
  EXPECT_EQ(contents(ini_path()),
            designer + "\n[window_probe]\nx=50\ny=60\nwidth=800\nheight=700\nfullscreen=0\n");
  EXPECT_EQ(stderr_text(), "");

  start_probe("keys");
  EXPECT_EQ(wait_for_geometry({50, 60, 800, 700}), (Geometry{50, 60, 800, 700}));
  EXPECT_EQ(codes_for({"a"}, 1), std::vector<int>{97});
  close_probe();
  EXPECT_EQ(stderr_text(), "");
}

// A new window is 640 x 480 in the middle of this 1024 x 768 screen; a
// file that cannot serve leaves it so.
TEST_F(PlaceTest, DamagedFileIgnoredPlaceMustFit) {
  const Geometry new_window{192, 144, 640, 480};
  const std::string damaged = "[window_probe]\nx=50\ny=oops\nwidth=800\n";
  write_ini(damaged);
  start_probe("keys");
  EXPECT_EQ(wait_for_geometry(new_window), new_window);
  EXPECT_EQ(stderr_text(), "window_probe: ignored the window settings in " + ini_path() +
                               " (line 3: 'y' must be a whole number from -100000 to 100000)\n");
  EXPECT_EQ(codes_for({"a"}, 1), std::vector<int>{97});
  EXPECT_EQ(contents(ini_path()), damaged) << "rewritten before there was a state to save";
  close_probe();
  EXPECT_EQ(contents(ini_path()),
            "[window_probe]\nx=192\ny=144\nwidth=640\nheight=480\nfullscreen=0\n");

  // A place on no display, or a size larger than this one, gives way to a
  // centred window that fits.
  struct Case {
    WindowState kept;
    Geometry expected;
  };
  const Case cases[] = {
      {{5000, 5000, 800, 600, false}, {112, 84, 800, 600}},  // centred
      {{10, 20, 1025, 600, false}, new_window},
      {{10, 20, 800, 769, false}, new_window},
      {{10, 20, 1024, 768, false}, {10, 20, 1024, 768}},
  };
  for (const Case& c : cases) {
    write_ini(format_window_states({{"window_probe", c.kept}}));
    start_probe("keys");
    EXPECT_EQ(wait_for_geometry(c.expected), c.expected);
    close_probe();
    EXPECT_EQ(stderr_text(), "");
  }
}

// Without a window manager, full screen and back: the window has its size
// and place from before, and so has the next run.
class BareScreenTest : public PlaceTest {
 protected:
  BareScreenTest() {
    x_width = 1366;
    x_height = 768;
  }
};

TEST_F(BareScreenTest, FullScreenAndBackKeepsThePlaceFromBefore) {
  const Geometry before{100, 90, 640, 480};
  write_ini(format_window_states({{"window_probe", {100, 90, 640, 480, false}}}));
  start_probe("frame");
  ASSERT_EQ(wait_for_geometry(before), before);
  ASSERT_TRUE(server.type_keys(window, {"alt+Return"}));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(server.type_keys(window, {"alt+Return"}));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(wait_for_geometry(before), before);
  std::this_thread::sleep_for(300ms);  // whatever the server still reports has come
  close_probe();
  EXPECT_EQ(contents(ini_path()),
            "[window_probe]\nx=100\ny=90\nwidth=640\nheight=480\nfullscreen=0\n");
  EXPECT_EQ(stderr_text(), "");
}

// Full screen needs a window manager; evilwm is a small one.
class SmallScreenTest : public PlaceTest {
 protected:
  SmallScreenTest() {
    x_width = 1366;
    x_height = 768;
  }
  void SetUp() override {
    PlaceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    window_manager = Child::start({"evilwm", "-fn", "fixed"}, server.environment());
    ASSERT_GT(window_manager.pid(), 0);
    ASSERT_TRUE(server.wait_for_window_manager()) << "evilwm did not start (is it installed?)";
  }
  Child window_manager;
};

// Alt+Enter on a 1366 x 768 screen: no whole multiple of 2 fits, so the
// picture is 960 x 720, centred, its edges crisp. Closed in full screen, the
// window comes back in it; --scale whole keeps 640 x 480.
TEST_F(SmallScreenTest, FullScreenLargest4To3AndBack) {
  constexpr uint32_t white = 0xFFFFFF;
  const Geometry sharp{203, 24, 960, 720};
  start_probe("frame");
  ASSERT_TRUE(server.type_keys(window, {"alt+Return"}));
  Picture shot;
  EXPECT_EQ(wait_for_picture_at(sharp, &shot), sharp);
  EXPECT_EQ(shot.width, 1366);
  EXPECT_EQ(shot.height, 768);
  for (const auto& [x, y] : {std::pair{203, 384}, {1162, 384}, {683, 24}, {683, 743}}) {
    EXPECT_EQ(shot.at(x, y), white) << x << ", " << y;
  }
  EXPECT_EQ(shot.at(683, 384), 0u);
  close_probe();
  EXPECT_NE(contents(ini_path()).find("\nfullscreen=1\n"), std::string::npos)
      << contents(ini_path());

  start_probe("frame");
  EXPECT_EQ(wait_for_picture_at(sharp, &shot), sharp);
  close_probe();

  const Geometry whole{363, 144, 640, 480};
  start_probe("frame", {}, {"--scale", "whole"});
  EXPECT_EQ(wait_for_picture_at(whole, &shot), whole);
  EXPECT_EQ(shot.width, 1366);
  EXPECT_EQ(stderr_text(), "");
}

}  // namespace
