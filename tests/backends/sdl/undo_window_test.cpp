// Undo and redo in a real window: keys typed with xdotool, Ctrl+Z twice,
// and the window shows what replay makes of the recorded file, which holds
// the keys that are left; the title says what is selected all along.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "designer/designer.h"
#include "designer/session_kind.h"
#include "session_text.h"
#include "tests/support/child_process.h"
#include "window_picture.h"
#include "x_fixture.h"

namespace {

using namespace std::chrono_literals;

Expected expected_of(const std::string& script) {
  reset_designer();
  return run_to_wait(designer_main, script.c_str());
}

class UndoWindowTest : public XTest {
 protected:
  // Waits until the file holds the keys of script (no <after N> among them).
  std::string wait_for_script(const std::string& path, const std::string& script) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      text = file_text(path);
      if (script_of(text) == script) break;
      std::this_thread::sleep_for(50ms);
    }
    return text;
  }
  // Waits until the window's title is title; the title it has, if another.
  std::string wait_for_title(const std::string& window, const std::string& title) {
    std::optional<std::string> now;
    for (int i = 0; i < 200; ++i) {
      now = server.window_title(window);
      if (now == title) break;
      std::this_thread::sleep_for(50ms);
    }
    return now.value_or("no title");
  }
};

constexpr char title_start[] = "Arboria designer \u2014 ";

}  // namespace

TEST_F(UndoWindowTest, CtrlZTwiceShowsReplayOfKeysLeft) {
  const std::string session = folder + "/tree.keys";
  Child designer = start({DESIGNER_PATH, "--session", session, "--mute"});
  const std::string first_title =
      std::string(title_start) + "whole design, 3 parts \u2014 tree.keys";
  const std::optional<std::string> window = server.find_window(first_title);
  ASSERT_TRUE(window) << "designer's window did not show. " << stderr_text();

  // Steps, a picture and menu-cursor moves between them.
  ASSERT_TRUE(server.type_keys(
      *window, {"Tab", "asterisk", "d", "x", "space", "Insert", "grave", "Right", "space"}));
  const std::string header = std::string(designer_sessions.header) + "\n";
  std::string typed = "<Tab>*dx<Space><Ins>`<Right><Space>";
  ASSERT_EQ(script_of(wait_for_script(session, typed)), typed);
  EXPECT_EQ(wait_for_title(*window,
                           std::string(title_start) + "point mode, vertex 1 of 4 \u2014 tree.keys"),
            std::string(title_start) + "point mode, vertex 1 of 4 \u2014 tree.keys");

  // Ctrl+Z twice: the Right with the Space after it, then the backquote.
  ASSERT_TRUE(server.type_keys(*window, {"ctrl+z", "ctrl+z"}));
  std::string left = "<Tab>*dx<Space><Ins>";
  const std::string undone = wait_for_script(session, left);
  EXPECT_EQ(undone, header + "<Tab>\n*\nd\nx\n<Space>\n<Ins>\n");
  Picture shot;
  EXPECT_EQ(wait_for_picture(server, *window, expected_of(left), &shot), "");
  EXPECT_EQ(wait_for_title(*window, std::string(title_start) + "part 1 of 4 \u2014 tree.keys"),
            std::string(title_start) + "part 1 of 4 \u2014 tree.keys");

  // replay, the tool itself, makes that screen of the file.
  const std::string trace = folder + "/undone.trace";
  const ChildRun replayed =
      run_child(REPLAY_PATH, "replay", {"designer", "--keys-file", session, "--trace", trace}, "");
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(file_text(trace), expected_of(left).trace);

  // Ctrl+Y gives the backquote back; a new step then drops the Right.
  ASSERT_TRUE(server.type_keys(*window, {"ctrl+y"}));
  left += "`";
  EXPECT_EQ(script_of(wait_for_script(session, left)), left);
  EXPECT_EQ(wait_for_picture(server, *window, expected_of(left), &shot), "");
  ASSERT_TRUE(server.type_keys(*window, {"slash", "ctrl+shift+z"}));
  left += "/";
  EXPECT_EQ(script_of(wait_for_script(session, left)), left);
  EXPECT_EQ(wait_for_picture(server, *window, expected_of(left), &shot), "");

  // Undone past the start, the tree comes back and the file holds no key.
  std::vector<std::string> undos(6, "ctrl+z");
  ASSERT_TRUE(server.type_keys(*window, undos));
  EXPECT_EQ(wait_for_script(session, ""), header);
  EXPECT_EQ(wait_for_picture(server, *window, expected_of(""), &shot), "");
  ASSERT_TRUE(server.type_keys(*window, {"ctrl+y", "ctrl+y"}));
  left = "<Tab>*dx<Space>";
  EXPECT_EQ(script_of(wait_for_script(session, left)), left);
  EXPECT_EQ(wait_for_picture(server, *window, expected_of(left), &shot), "");

  ASSERT_TRUE(server.close_window(*window));
  EXPECT_EQ(designer.wait(5s), 0);
  // Started again on the file, it shows the same screen.
  Child resumed = start({DESIGNER_PATH, "--session", session, "--mute"});
  const std::optional<std::string> again =
      server.find_window(std::string(title_start) + "part 1 of 3 \u2014 tree.keys");
  ASSERT_TRUE(again) << stderr_text();
  EXPECT_EQ(wait_for_picture(server, *again, expected_of(left), &shot), "");
  ASSERT_TRUE(server.close_window(*again));
  EXPECT_EQ(resumed.wait(5s), 0);
}

TEST_F(UndoWindowTest, UndoDuringPictureAndTitleDrawing) {
  const std::string session = folder + "/large.keys";
  Child designer = start({DESIGNER_PATH, "--session", session, "--mute"});
  const std::optional<std::string> window =
      server.find_window(std::string(title_start) + "whole design, 3 parts \u2014 large.keys");
  ASSERT_TRUE(window) << stderr_text();
  // Sixteen more parts make a Draw long enough to be seen drawing.
  std::vector<std::string> keys(16, "Insert");
  keys.push_back("d");
  ASSERT_TRUE(server.type_keys(*window, keys));
  EXPECT_EQ(wait_for_title(*window, std::string(title_start) + "drawing\u2026 \u2014 large.keys"),
            std::string(title_start) + "drawing\u2026 \u2014 large.keys");
  // Ctrl+Z during it takes back the last Insert with the Draw.
  ASSERT_TRUE(server.type_keys(*window, {"ctrl+z"}));
  const std::string left =
      "<Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins>";
  EXPECT_EQ(script_of(wait_for_script(session, left)), left);
  Picture shot;
  EXPECT_EQ(wait_for_picture(server, *window, expected_of(left), &shot), "");
  EXPECT_EQ(wait_for_title(*window, std::string(title_start) + "part 1 of 18 \u2014 large.keys"),
            std::string(title_start) + "part 1 of 18 \u2014 large.keys");
  ASSERT_TRUE(server.close_window(*window));
  EXPECT_EQ(designer.wait(5s), 0);
}
