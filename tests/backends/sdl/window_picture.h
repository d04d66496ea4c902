// What a program's window must show at a key wait, taken from a run of the
// same program on the headless backend, and the window checked against it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "screen/memory_screen.h"
#include "x_session.h"

// The screen as a program leaves it at a key wait, as 0xRRGGBB values.
struct Expected {
  std::vector<uint32_t> colors;  // screen_width * screen_height
  std::string trace;
  uint32_t at(int x, int y) const { return colors[static_cast<size_t>(y * screen_width + x)]; }
};

// Runs program headless with the keys until it waits for one more.
Expected run_to_wait(int (*program)(), const char* keys);

// Where the picture must sit in a window of that size: the largest whole
// scale that fits, centred.
struct Placement {
  int scale = 1, left = 0, top = 0;
};

Placement placement_in(const Picture& shot);

// The first difference between window and expectation, or "" if none.
std::string difference(const Picture& shot, const Expected& expected);

// The window shows what is expected, checked until it does or ten seconds
// are up; "" once it does, else the last difference.
std::string wait_for_picture(const XServer& server, const std::string& window,
                             const Expected& expected, Picture* shot);
