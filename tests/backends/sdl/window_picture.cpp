// Expected window pictures from headless runs, and screenshots compared
// with them pixel for pixel.
#include "window_picture.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

#include "common/rand.h"
#include "tests/support/program_run.h"

namespace {

using namespace std::chrono_literals;

// Runs a program headless for its trace and screen colours, then takes screenshots of a window
// until one matches. Both sides hold colours as 0xRRGGBB, and one placement decides which screen
// pixel each window pixel must show; those outside the picture must be this black.
constexpr uint32_t black = 0x000000;

}  // namespace

Expected run_to_wait(int (*program)(), const char* keys) {
  common::srand(1);  // every run paints the same picture, as the program's own does
  Expected e;
  e.trace = run_program(program, keys).text;
  // Colours go in row by row, so pixel (x, y) is entry y * screen_width + x.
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

Placement placement_in(const Picture& shot) {
  Placement p;
  // A 1500 x 1100 window and a 640 x 480 screen give scale 2, left 110 and top 70. The minimum of
  // 1 also keeps difference() from dividing by zero; a smaller window then gets negative offsets
  // and shows the middle.
  p.scale = std::max(1, std::min(shot.width / screen_width, shot.height / screen_height));
  p.left = (shot.width - screen_width * p.scale) / 2;
  p.top = (shot.height - screen_height * p.scale) / 2;
  return p;
}

std::string difference(const Picture& shot, const Expected& expected) {
  const Placement p = placement_in(shot);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const int sx = (x - p.left) / p.scale;
      const int sy = (y - p.top) / p.scale;
      // x and y are tested too because division rounds toward zero: with left 110 and scale 2, x =
      // 109 gives sx 0, though it lies in the border.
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

std::string wait_for_picture(const XServer& server, const std::string& window,
                             const Expected& expected, Picture* shot) {
  std::string problem = "no screenshot";
  // The pause is in the loop's step, so a failed screenshot waits as well before the next try.
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
    const std::optional<Picture> taken = screenshot(server, window);
    if (!taken) continue;
    *shot = *taken;
    // On a timeout the last mismatch is returned, and *shot keeps the picture it describes.
    problem = difference(*shot, expected);
    if (problem.empty()) break;
  }
  return problem;
}
