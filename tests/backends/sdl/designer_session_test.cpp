// Sessions in a real window: the keys a person types, a Draw cut short by
// ESC and a Both cut short among them, land in the session file so that
// replay makes the very screen the window showed, and starting the designer
// on the file again shows that screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "designer/designer.h"
#include "session_text.h"
#include "tests/support/child_process.h"
#include "tests/support/reset_designer.h"
#include "window_picture.h"
#include "x_fixture.h"

namespace {

using namespace std::chrono_literals;

size_t key_lines(const std::string& session) {
  std::istringstream lines(session);
  size_t count = 0;
  for (std::string line; std::getline(lines, line);) count += !line.empty() && line[0] != '#';
  return count;
}

Expected expected_of(const std::string& script) {
  reset_designer();
  return run_to_wait(designer_main, script.c_str());
}

class SessionWindowTest : public XTest {
 protected:
  SessionWindowTest() {
    x_width = 1600;
    x_height = 1200;
  }

  // Waits until the session file holds lines keys.
  std::string wait_for_keys(const std::string& path, size_t keys) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      text = file_text(path);
      if (key_lines(text) >= keys) break;
      std::this_thread::sleep_for(50ms);
    }
    return text;
  }
};

}  // namespace

TEST_F(SessionWindowTest, RecordedKeysReplayAndResume) {
  const std::string session = folder + "/tree.keys";
  Child designer = start({DESIGNER_PATH, "--session", session, "--mute"});
  const std::optional<std::string> window = server.find_window_starting("Arboria designer");
  ASSERT_TRUE(window) << "designer's window did not show. " << stderr_text();

  // Sixteen more parts make a Draw long enough to cut short.
  std::vector<std::string> edits(16, "Insert");
  for (const char* key : {"asterisk", "plus", "Tab", "Right", "Right", "semicolon", "bracketleft",
                          "Tab", "slash", "Up", "grave", "Left", "Tab", "Delete"}) {
    edits.push_back(key);
  }
  ASSERT_TRUE(server.type_keys(*window, edits));
  std::string typed =
      "<Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins><Ins>"
      "<Ins>*+<Tab><Right><Right>;[<Tab>/<Up>`<Left><Tab><Del>";
  ASSERT_EQ(keys_alone(script_of(wait_for_keys(session, 30))), typed);

  // Draw, cut short by ESC; Both, its Draw cut short and so its Paint too;
  // Paint with a key right behind it.
  // (The keys come 30 ms apart; drawing that design takes far longer.)
  ASSERT_TRUE(server.type_keys(*window, {"d", "Escape", "b", "Escape"}));
  ASSERT_TRUE(
      server.run({"xdotool", "windowfocus", "--sync", *window, "key", "--delay", "0", "p", "x"}));
  // Then a few more edits, and a Paint that runs to its end and stays.
  ASSERT_TRUE(server.type_keys(*window, {"Tab", "bracketright", "minus", "Down", "p"}));
  typed += "d<Esc>b<Esc>px<Tab>]-<Down>p";
  const std::string recorded = wait_for_keys(session, 41);
  const std::string script = script_of(recorded);
  ASSERT_EQ(keys_alone(script), typed) << recorded;
  // Both ESCs came while a Draw worked, each at the key check that saw it.
  EXPECT_NE(script.find("d<after "), std::string::npos) << recorded;
  EXPECT_NE(script.find("b<after "), std::string::npos) << recorded;

  // The window shows what replay makes of the file.
  const Expected expected = expected_of(script);
  Picture shot;
  ASSERT_EQ(wait_for_picture(server, *window, expected, &shot), "") << recorded;
  ASSERT_TRUE(server.close_window(*window));
  EXPECT_EQ(designer.wait(5s), 0);

  // replay, the tool itself, on the session file, gives that screen's trace.
  const std::string trace = folder + "/session.trace";
  const ChildRun replayed =
      run_child(REPLAY_PATH, "replay", {"designer", "--keys-file", session, "--trace", trace}, "");
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(file_text(trace), expected.trace);

  // Started again on the file, the designer types it unseen and shows the
  // same screen; the file is as it was.
  Child resumed = start({DESIGNER_PATH, "--session", session, "--mute"});
  const std::optional<std::string> again = server.find_window_starting("Arboria designer");
  ASSERT_TRUE(again) << stderr_text();
  EXPECT_EQ(wait_for_picture(server, *again, expected, &shot), "");
  EXPECT_EQ(file_text(session), recorded);

  // Quit is recorded, and resuming after it goes back to the editing view.
  ASSERT_TRUE(server.type_keys(*again, {"Escape", "Escape"}));
  EXPECT_EQ(resumed.wait(5s), 0);
  const std::string quit = file_text(session);
  EXPECT_EQ(quit, recorded + "<Esc>\n<Esc>\n# quit\n");
  Child after_quit = start({DESIGNER_PATH, "--session", session, "--mute"});
  const std::optional<std::string> third = server.find_window_starting("Arboria designer");
  ASSERT_TRUE(third) << stderr_text();
  EXPECT_EQ(wait_for_picture(server, *third, expected_of(script + "<Esc>"), &shot), "");
  EXPECT_EQ(file_text(session), recorded + "<Esc>\n");
  ASSERT_TRUE(server.close_window(*third));
  EXPECT_EQ(after_quit.wait(5s), 0);
}
