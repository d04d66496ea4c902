// A design file opened in a real window: arboria-designer fern.ifs records a
// session whose first lines hold the fern, so that replay makes of the
// session file alone the very screen the window showed; an undo starts
// again from the fern and keeps it in the file.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "designer/designer.h"
#include "designer/session_kind.h"
#include "ifs/design_file_open.h"
#include "session_text.h"
#include "sessions/session_file.h"
#include "tests/support/child_process.h"
#include "tests/support/reset_designer.h"
#include "window_picture.h"
#include "x_fixture.h"

namespace {

using namespace std::chrono_literals;

class DesignFileWindowTest : public XTest {
 protected:
  DesignFileWindowTest() {
    x_width = 1600;
    x_height = 1200;
  }
  // What the designer makes of a session file's text: its own design, then its keys.
  static Expected expected_of_session(const std::string& recorded, const std::string& session) {
    SessionText contents;
    std::string error;
    EXPECT_TRUE(read_session_text(recorded, designer_sessions, contents, error)) << error;
    reset_designer();
    EXPECT_EQ(start_with_session_design(contents.design_text, session), "");
    return run_to_wait(designer_main, script_of(recorded).c_str());
  }
  // The session file once it holds keys, as typed (or after 10 s).
  static std::string wait_for_keys(const std::string& session, const std::string& keys) {
    std::string recorded;
    for (int i = 0; i < 200 && typed_keys(script_of(recorded)) != keys; ++i) {
      std::this_thread::sleep_for(50ms);
      recorded = file_text(session);
    }
    return recorded;
  }
};

}  // namespace

TEST_F(DesignFileWindowTest, FernOpensAndItsSessionReplays) {
  const std::string session = folder + "/fern.keys";
  Child designer = start({DESIGNER_PATH, DESIGNS_DIR "/fern.ifs", "--session", session, "--mute"});
  const std::optional<std::string> window = server.find_window_starting("Arboria designer");
  ASSERT_TRUE(window) << "designer's window did not show. " << stderr_text();
  // The keys without Shift first: a window still busy when it takes the
  // focus would read the Shift that the asterisk holds down into them.
  ASSERT_TRUE(server.type_keys(*window, {"Tab", "Tab"}));
  std::string recorded = wait_for_keys(session, "<Tab><Tab>");
  ASSERT_TRUE(server.type_keys(*window, {"asterisk", "plus", "Right", "d"}));
  const std::string typed = "<Tab><Tab>*+<Right>d";
  recorded = wait_for_keys(session, typed);
  ASSERT_EQ(typed_keys(script_of(recorded)), typed) << recorded;
  EXPECT_NE(recorded.find("\n# ifs: fern {\n"), std::string::npos) << recorded;

  // What the designer makes of the session's own design and keys.
  const Expected expected = expected_of_session(recorded, session);
  Picture shot;
  ASSERT_EQ(wait_for_picture(server, *window, expected, &shot), "") << recorded;
  ASSERT_TRUE(server.close_window(*window));
  EXPECT_EQ(designer.wait(5s), 0);

  // replay on the session file alone: the same screen.
  const std::string trace = folder + "/fern.trace";
  const ChildRun replayed =
      run_child(REPLAY_PATH, "replay", {"designer", "--keys-file", session, "--trace", trace}, "");
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(file_text(trace), expected.trace);
}

// Ctrl+Z runs the designer again from the session's own design: the window
// shows the fern less the last step, and the file keeps the fern's lines.
TEST_F(DesignFileWindowTest, UndoStartsFromSessionsDesign) {
  const std::string session = folder + "/fern.keys";
  Child designer = start({DESIGNER_PATH, DESIGNS_DIR "/fern.ifs", "--session", session, "--mute"});
  const std::optional<std::string> window = server.find_window_starting("Arboria designer");
  ASSERT_TRUE(window) << "designer's window did not show. " << stderr_text();
  ASSERT_TRUE(server.type_keys(*window, {"Tab"}));
  std::string recorded = wait_for_keys(session, "<Tab>");
  ASSERT_TRUE(server.type_keys(*window, {"asterisk", "plus"}));
  recorded = wait_for_keys(session, "<Tab>*+");
  ASSERT_EQ(typed_keys(script_of(recorded)), "<Tab>*+") << recorded;
  const std::string first_lines = recorded.substr(0, recorded.find("\n<Tab>\n") + 1);
  // The keys but the last line's, the + that the undo takes back.
  const size_t last_line = recorded.rfind('\n', recorded.size() - 2) + 1;
  const std::string kept = recorded.substr(first_lines.size(), last_line - first_lines.size());
  ASSERT_NE(first_lines.find("\n# ifs: fern {\n"), std::string::npos) << recorded;

  ASSERT_TRUE(server.type_keys(*window, {"ctrl+z"}));
  recorded = wait_for_keys(session, "<Tab>*");
  EXPECT_EQ(recorded, first_lines + kept);
  Picture shot;
  EXPECT_EQ(wait_for_picture(server, *window, expected_of_session(recorded, session), &shot), "")
      << recorded;
  ASSERT_TRUE(server.close_window(*window));
  EXPECT_EQ(designer.wait(5s), 0);
}
