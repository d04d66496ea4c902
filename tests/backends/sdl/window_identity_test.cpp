// Which title and icon a program's window gets, by the name it runs as.
#include "backends/sdl/window_identity.h"

#include <gtest/gtest.h>

#include "backends/sdl/window_icons.h"

namespace {

struct IdentityCase {
  const char* program;
  const char* title;
  const uint8_t* icon;
  const char* picture_name;
};

TEST(WindowIdentity, ProgramsAreThemselvesUnderEitherName) {
  const IdentityCase cases[] = {
      {"designer", "Arboria designer", designer_window_icon, "designer"},
      {"arboria-designer", "Arboria designer", designer_window_icon, "designer"},
      {"triangle", "Arboria triangle", triangle_window_icon, "triangle"},
      {"arboria-triangle", "Arboria triangle", triangle_window_icon, "triangle"},
      {"window_probe", "Arboria window_probe", nullptr, "window_probe"},
      {"designer2", "Arboria designer2", nullptr, "designer2"},
      {"", "Arboria", nullptr, "screen"},
  };
  for (const IdentityCase& c : cases) {
    const WindowIdentity identity = window_identity(c.program);
    EXPECT_EQ(identity.title, c.title) << c.program;
    EXPECT_EQ(identity.icon, c.icon) << c.program;
    EXPECT_EQ(identity.picture_name, c.picture_name) << c.program;
  }
}

// The icons are the pictures: the tree on a transparent background, the
// triangle on black; more than an eighth of each drawn.
TEST(WindowIdentity, IconsHoldTheProgramsPictures) {
  int tree = 0, triangle = 0, triangle_opaque = 0;
  for (int i = 0; i < window_icon_bytes; i += 4) {
    tree += designer_window_icon[i + 3] != 0;
    const uint8_t* t = &triangle_window_icon[i];
    triangle += t[0] + t[1] + t[2] != 0;
    triangle_opaque += t[3] == 255;
  }
  constexpr int pixels = window_icon_size * window_icon_size;
  EXPECT_GT(tree, pixels / 8);
  EXPECT_LT(tree, pixels);
  EXPECT_GT(triangle, pixels / 8);
  EXPECT_LT(triangle, pixels);
  EXPECT_EQ(triangle_opaque, pixels);
}

}  // namespace
