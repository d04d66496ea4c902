// --list-sessions and --resume [N|FILE] of the designer program, on a
// sessions folder of the test's own: only sessions in which a key changed
// the design are listed and resumed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

const std::string header =
    "# arboria-designer session: the keys typed, in replay's key-script syntax\n";

class SessionOptions : public testing::Test {
 protected:
  void SetUp() override {
    state_ = std::string(testing::TempDir()) + "session-options-XXXXXX";
    // mkdtemp writes the unique name over the X's in state_ itself, so folder_ can only be built
    // afterwards.
    ASSERT_NE(mkdtemp(state_.data()), nullptr);
    folder_ = state_ + "/arboria/sessions";
    std::filesystem::create_directories(folder_);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
  }
  void TearDown() override { std::filesystem::remove_all(state_); }

  // A session file changed at the given time (seconds since 1970).
  void put(const std::string& name, const std::string& keys, time_t changed) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path) << header << keys;
    // The stream above is a temporary, closed at the end of its statement; a time set before that
    // would be overwritten by the writing.
    const struct timespec times[2] = {{changed, 0}, {changed, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  std::string text_of(const std::string& name) const {
    std::ifstream file(folder_ + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  ChildRun designer(const std::vector<std::string>& arguments) const {
    // A lambda cannot capture a member by its name alone, so it gets a local copy.
    const std::string state = state_;
    return run_child(DESIGNER_PROGRAM, "designer", arguments, "", [state] {
      setenv("XDG_STATE_HOME", state.c_str(), 1);
      // The list shows times of day; in UTC 1797760800 reads 10:00 wherever the test runs.
      setenv("TZ", "UTC", 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      alarm(60);
    });
  }

  std::string state_;
  std::string folder_;
};

}  // namespace

TEST_F(SessionOptions, ListsChangedSessionsNewestFirst) {
  put("session-20261220-100000.keys", "<Ins>\n`\n<Ins>\n", 1797760800);          // 2026-12-20 10:00
  put("session-20261220-110000.keys", "d\n<Esc>\n<Esc>\n# quit\n", 1797764400);  // no step
  put("session-20261220-120000.keys", "*\n<Tab>\n<Del>\nx\n", 1797768000);
  put("session-20261220-130000.keys", "<Bogus>\n", 1797771600);  // damaged
  std::ofstream(folder_ + "/notes.txt") << "not a session\n";
  const ChildRun listed = designer({"--list-sessions"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // Neither the damaged 13:00 session nor the 11:00 one without a step takes a number, so 12:00 is
  // 1 and 10:00 is 2. The keys *, <Tab>, <Del> and x make the 4 of the first row.
  EXPECT_EQ(listed.out,
            "  #  last change        keys  parts  vertices  file\n"
            "  1  2026-12-20 12:00      4      2         4  session-20261220-120000.keys\n"
            "  2  2026-12-20 10:00      3      4         5  session-20261220-100000.keys\n");
  // A damaged session is reported here and the status stays 0; notes.txt and the session without a
  // step are passed over silently.
  EXPECT_EQ(listed.err,
            "designer: session-20261220-130000.keys is left out: line 2: unknown key <Bogus>\n");
  // Listing changes no file.
  EXPECT_EQ(text_of("session-20261220-110000.keys"), header + "d\n<Esc>\n<Esc>\n# quit\n");
}

TEST_F(SessionOptions, AnEmptyFolderListsNothing) {
  const ChildRun listed = designer({"--list-sessions"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "No session is kept in " + folder_ + ".\n");
  EXPECT_EQ(designer({"--list-sessions", "--mute"}).status, 2);  // alone only
}

TEST_F(SessionOptions, ResumeTakesNewestStepNthOrName) {
  put("session-20261220-100000.keys", "<Ins>\n<Esc>\n# quit\n", 1797760800);
  put("session-20261220-110000.keys", "*\n<Esc>\n# quit\n", 1797764400);
  put("session-20261220-120000.keys", "px\n<Esc>\n# quit\n", 1797768000);  // no step
  // Without a display the window cannot open; the session taken has let go
  // of its quit by then, the others are as they were.
  EXPECT_EQ(designer({"--resume"}).status, 1);
  // The 12:00 session is newer but has no step, so this one is taken and loses its closing <Esc>
  // and quit line.
  EXPECT_EQ(text_of("session-20261220-110000.keys"), header + "*\n");
  EXPECT_EQ(text_of("session-20261220-100000.keys"), header + "<Ins>\n<Esc>\n# quit\n");
  EXPECT_EQ(text_of("session-20261220-120000.keys"), header + "px\n<Esc>\n# quit\n");
  EXPECT_EQ(designer({"--resume", "2"}).status, 1);
  EXPECT_EQ(text_of("session-20261220-100000.keys"), header + "<Ins>\n");
  // By name, even a session without a step can be resumed.
  EXPECT_EQ(designer({"--resume", "session-20261220-120000.keys"}).status, 1);
  EXPECT_EQ(text_of("session-20261220-120000.keys"), header + "px\n");

  // The folder holds three sessions, but numbers count the listed ones only, so 3 is out of range.
  const ChildRun third = designer({"--resume=3"});
  EXPECT_EQ(third.status, 2);
  EXPECT_EQ(third.err,
            "designer: there is no session 3 (--list-sessions lists 2) in " + folder_ + "\n");
  const ChildRun unknown = designer({"--resume", "tree.keys"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("there is no session tree.keys"), std::string::npos) << unknown.err;
}
