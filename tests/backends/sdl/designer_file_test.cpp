// A design file opened in a real window: arboria-designer fern.ifs records a
// session whose first lines hold the fern, so that replay makes of the
// session file alone the very screen the window showed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "designer/designer.h"
#include "designer/session_kind.h"
#include "ifs/design_file_open.h"
#include "sessions/session_file.h"
#include "tests/support/child_process.h"
#include "tests/support/reset_designer.h"
#include "window_picture.h"
#include "x_fixture.h"

namespace {

using namespace std::chrono_literals;

std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The keys of a session file as one script, without its comment lines.
std::string keys_of(const std::string& session) {
  std::istringstream lines(session);
  std::string script;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '#') script += line;
  }
  return script;
}

class DesignFileWindowTest : public XTest {
 protected:
  DesignFileWindowTest() {
    x_width = 1600;
    x_height = 1200;
  }
};

}  // namespace

TEST_F(DesignFileWindowTest, FernOpensAndItsSessionReplays) {
  const std::string session = folder + "/fern.keys";
  Child designer = start({DESIGNER_PATH, DESIGNS_DIR "/fern.ifs", "--session", session, "--mute"});
  const std::optional<std::string> window = server.find_window("Arboria designer");
  ASSERT_TRUE(window) << "designer's window did not show. " << stderr_text();
  ASSERT_TRUE(server.type_keys(*window, {"Tab", "Tab", "asterisk", "plus", "Right", "d"}));
  const std::string typed = "<Tab><Tab>*+<Right>d";
  std::string recorded;
  for (int i = 0; i < 200 && keys_of(recorded) != typed; ++i) {
    std::this_thread::sleep_for(50ms);
    recorded = text_of(session);
  }
  ASSERT_EQ(keys_of(recorded), typed) << recorded;
  EXPECT_NE(recorded.find("\n# ifs: fern {\n"), std::string::npos) << recorded;

  // What the designer makes of the session's own design and keys.
  SessionText contents;
  std::string error;
  ASSERT_TRUE(read_session_text(recorded, designer_sessions, contents, error)) << error;
  reset_designer();
  ASSERT_EQ(start_with_session_design(contents.design_text, session), "");
  const Expected expected = run_to_wait(designer_main, typed.c_str());
  Picture shot;
  ASSERT_EQ(wait_for_picture(server, *window, expected, &shot), "") << recorded;
  ASSERT_TRUE(server.close_window(*window));
  EXPECT_EQ(designer.wait(5s), 0);

  // replay on the session file alone: the same screen.
  const std::string trace = folder + "/fern.trace";
  const ChildRun replayed =
      run_child(REPLAY_PATH, "replay", {"designer", "--keys-file", session, "--trace", trace}, "");
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(text_of(trace), expected.trace);
}
