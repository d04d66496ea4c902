// The mouse in a real window: clicks on parts and on the menu panel, a
// drag (undone as one step), wheel turns with and without modifiers and a
// click that ends a picture, made with xdotool, land in the session file as
// the keys they stand for, and the window shows what replay makes of it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "designer/designer.h"
#include "session_text.h"
#include "tests/support/reset_designer.h"
#include "window_picture.h"
#include "x_fixture.h"

namespace {

using namespace std::chrono_literals;

class PointerWindowTest : public XTest {
 protected:
  PointerWindowTest() {
    x_width = 1600;  // the window opens at twice the screen
    x_height = 1200;
  }

  // xdotool's mouse commands on the window, at screen pixel (x, y): the
  // middle of its 2 x 2 block.
  std::vector<std::string> at(int x, int y) {
    return {"mousemove",
            "--window",
            window,
            "--sync",
            std::to_string(2 * x + 1),
            std::to_string(2 * y + 1)};
  }
  bool mouse(const std::vector<std::vector<std::string>>& steps) {
    std::vector<std::string> argv = {"xdotool"};
    for (const auto& step : steps) argv.insert(argv.end(), step.begin(), step.end());
    return server.run(argv).has_value();
  }
  std::string wait_for_keys(const std::string& path, const std::string& keys) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      text = file_text(path);
      if (keys_alone(script_of(text)) == keys) break;
      std::this_thread::sleep_for(50ms);
    }
    return text;
  }

  std::string window;
};

const std::vector<std::string> click = {"click", "1"};
const std::vector<std::string> right_click = {"click", "3"};
const std::vector<std::string> wheel_up = {"click", "4"};
const std::vector<std::string> wheel_down = {"click", "5"};
const std::vector<std::string> rest = {"sleep", "0.1"};

}  // namespace

TEST_F(PointerWindowTest, ClicksDragsAndWheelTypeTheirKeys) {
  const std::string session = folder + "/pointer.keys";
  Child designer = start({DESIGNER_PATH, "--session", session, "--mute"});
  const std::optional<std::string> found = server.find_window_starting("Arboria designer");
  ASSERT_TRUE(found) << "designer's window did not show. " << stderr_text();
  window = *found;

  // Clicks on the panel's heading type nothing; they only let the X server
  // settle the window's first button presses, which Xvfb with xdotool now
  // and then delivers without their release.
  ASSERT_TRUE(mouse({at(560, 8), click, rest, click, rest, click, rest}));
  // Part 2 of the tree, picked from the whole design by a press on it and
  // dragged 40 pixels right and 20 down in small moves: two Tabs, two
  // Rights and a Down, one gesture.
  ASSERT_TRUE(mouse({at(274, 310),
                     {"mousedown", "1"},
                     at(280, 312),
                     at(290, 316),
                     at(300, 322),
                     at(314, 330),
                     {"mouseup", "1"},
                     rest}));
  std::string typed = "<Tab><Tab><Right><Right><Down>";
  EXPECT_EQ(keys_alone(script_of(wait_for_keys(session, typed))), typed);
  // One Ctrl+Z takes the whole gesture back, and one Ctrl+Y gives it back.
  ASSERT_TRUE(server.type_keys(window, {"ctrl+z"}));
  EXPECT_EQ(keys_alone(script_of(wait_for_keys(session, ""))), "");
  ASSERT_TRUE(server.type_keys(window, {"ctrl+y"}));
  EXPECT_EQ(keys_alone(script_of(wait_for_keys(session, typed))), typed);

  // The menu panel: Grow on the left button, Spin's second key on the right.
  ASSERT_TRUE(mouse({at(560, 136), click, rest, at(560, 168), right_click, rest}));
  typed += "*-";
  EXPECT_EQ(keys_alone(script_of(wait_for_keys(session, typed))), typed);

  // The wheel: Grow, Shrink; with Shift Spin, with Ctrl Stretch, with Alt Skew.
  ASSERT_TRUE(mouse({at(100, 100),
                     wheel_up,
                     rest,
                     wheel_down,
                     rest,
                     {"keydown", "shift"},
                     wheel_up,
                     {"keyup", "shift"},
                     rest,
                     {"keydown", "ctrl"},
                     wheel_down,
                     {"keyup", "ctrl"},
                     rest,
                     {"keydown", "alt"},
                     wheel_up,
                     {"keyup", "alt"},
                     rest}));
  typed += "*/+[;";
  EXPECT_EQ(keys_alone(script_of(wait_for_keys(session, typed))), typed);

  // Empty design area: the whole design, from part 2 of 3; then NextPoint
  // from its row of the panel.
  ASSERT_TRUE(mouse({at(60, 60), click, rest, at(560, 88), click, rest}));
  typed += "<Tab><Tab>`";
  EXPECT_EQ(keys_alone(script_of(wait_for_keys(session, typed))), typed);

  // Draw from the panel, and a click in the picture ends it (as ESC) and
  // does nothing else; then the window is the editing view again.
  ASSERT_TRUE(mouse({at(560, 24), click, rest, at(300, 300), click, rest}));
  typed += "D<Esc>";
  const std::string recorded = wait_for_keys(session, typed);
  ASSERT_EQ(keys_alone(script_of(recorded)), typed) << recorded;

  reset_designer();
  const Expected expected = run_to_wait(designer_main, script_of(recorded).c_str());
  Picture shot;
  EXPECT_EQ(wait_for_picture(server, window, expected, &shot), "") << recorded;
  ASSERT_TRUE(server.close_window(window));
  EXPECT_EQ(designer.wait(5s), 0);
}
