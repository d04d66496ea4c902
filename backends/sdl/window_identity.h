// How a window presents the program it belongs to: title, icon and the
// name its saved screens start with.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct WindowIdentity {
  std::string title;
  const uint8_t* icon = nullptr;  // window_icons.h pixels; none for a program of no icon
  std::string picture_name;
};

// For the name the program runs as: designer and triangle alike under their
// names in the build tree and installed ("arboria-designer"), any other
// program (a test's) as "Arboria <name>" without an icon, its pictures
// under its own name.
WindowIdentity window_identity(std::string_view program);
