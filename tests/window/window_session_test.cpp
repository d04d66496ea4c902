// Session files on disk: a new one per run in the state folder, the newest
// 50 kept; a file continued or refused as its text says, and a refused one
// left exactly as it was.
#include "screen/window_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "screen/session_file.h"
#include "tests/support/captured_output.h"

namespace {

namespace fs = std::filesystem;

// Runs open_session, record_session_line and close_session on real files in a scratch folder that
// stands in for the user's state folder. Each test opens through the fixture, which keeps the
// status and the message, then compares the OpenSession with the bytes on disk. A session stays
// locked from its opening to its close, so the order of closes and reopenings matters throughout.
const std::string header = std::string(session_header) + "\n";

// A file that cannot be opened reads as empty text, so a missing file fails a comparison with
// header instead of stopping the test.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // caller sets a file time or opens a session.
  std::ofstream(path, std::ios::binary) << text;
}

class WindowSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart; the removal below clears
    // what an earlier process with the same id may have left.
    folder = fs::temp_directory_path() / ("session-test-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_STATE_HOME");
    fs::remove_all(folder);
  }

  // Opens as request asks; the status and what was said.
  std::optional<int> open(const SessionRequest& request, OpenSession* session) {
    std::optional<int> status;
    // Each call replaces said, so a message has to be checked before the next open.
    said = output_of(2, [&] { status = open_session(request, session); });
    return status;
  }

  fs::path folder;
  std::string said;
};

// The keys written back in script notation and run together, without header or line ends: a file
// with the one key line "d" gives "d".
std::string keys_of(const OpenSession& session) {
  std::string text;
  for (const ScriptKey& key : session.keys) text += script_text(key);
  return text;
}

}  // namespace

TEST_F(WindowSessionTest, NewPrivateFileEachRunNewest50Kept) {
  const fs::path sessions = folder / "arboria/sessions";
  OpenSession first;  // makes the folders
  ASSERT_EQ(open({.mode = SessionRequest::Mode::new_session, .path = ""}, &first), std::nullopt);
  close_session(first, false);
  // Sixty old sessions whose names and file times agree in order: i = 0 is
  // session-20200100-000000, 100 hours old, and i = 59 is session-20200105-000009, 41 hours old.
  for (int i = 0; i < 60; ++i) {
    const fs::path old = sessions / ("session-2020010" + std::to_string(i / 10) + "-00000" +
                                     std::to_string(i % 10) + ".keys");
    write_file(old, header);
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(100 - i));
  }
  // Lies in the same folder without the .keys ending, to show that clearing out old sessions
  // leaves other files alone.
  write_file(sessions / "notes.txt", "not a session");

  OpenSession session;
  ASSERT_EQ(open({.mode = SessionRequest::Mode::new_session, .path = ""}, &session), std::nullopt)
      << said;
  EXPECT_GE(session.fd, 0);
  EXPECT_TRUE(session.created);
  EXPECT_EQ(file_text(session.path), header);
  struct stat status {};
  ASSERT_EQ(stat(session.path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(sessions.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  int kept = 0;
  for (const auto& entry : fs::directory_iterator(sessions)) {
    kept += entry.path().extension() == ".keys";
  }
  // The count includes the session just opened, so with 50 kept, 49 of the sixty old ones remain,
  // i = 11 to 59.
  EXPECT_EQ(kept, kept_sessions);
  EXPECT_FALSE(fs::exists(sessions / "session-20200100-000000.keys"));  // the oldest went
  EXPECT_TRUE(fs::exists(sessions / "session-20200105-000009.keys"));
  EXPECT_TRUE(fs::exists(sessions / "notes.txt"));

  // No other designer resumes a session while it is recorded.
  OpenSession meanwhile;
  // The newest session is the one still open here; the request is refused rather than falling back
  // to an older file.
  EXPECT_EQ(open({.mode = SessionRequest::Mode::resume_latest, .path = ""}, &meanwhile), 2);
  EXPECT_NE(said.find("another designer is recording into it"), std::string::npos) << said;

  // A run that took no key leaves nothing behind; one that did, its file.
  ASSERT_TRUE(record_session_line(session, "d\n"));
  const std::string path = session.path;
  close_session(session, true);
  EXPECT_EQ(file_text(path), header + "d\n");
  OpenSession empty;
  ASSERT_EQ(open({.mode = SessionRequest::Mode::new_session, .path = ""}, &empty), std::nullopt);
  const std::string empty_path = empty.path;
  // The first file still exists and the two were opened moments apart, so the names must differ
  // even then.
  EXPECT_NE(empty_path, path);
  close_session(empty, false);
  EXPECT_FALSE(fs::exists(empty_path));

  // --resume takes the newest.
  OpenSession resumed;
  // The session with "d" is the newest again only because the keyless one was removed at its
  // close.
  ASSERT_EQ(open({.mode = SessionRequest::Mode::resume_latest, .path = ""}, &resumed), std::nullopt)
      << said;
  EXPECT_EQ(resumed.path, path);
  EXPECT_EQ(keys_of(resumed), "d");
  EXPECT_FALSE(resumed.created);
  close_session(resumed, false);
  EXPECT_TRUE(fs::exists(path));  // not made by that run
}

TEST_F(WindowSessionTest, FileContinuedStartedOrRefused) {
  const fs::path file = folder / "tree.keys";
  OpenSession session;
  ASSERT_EQ(open({.mode = SessionRequest::Mode::file, .path = file}, &session), std::nullopt);
  EXPECT_EQ(file_text(file), header);  // started
  ASSERT_TRUE(record_session_line(session, "*\n"));
  ASSERT_TRUE(record_session_line(session, "<Esc>\n"));
  // This line marks the key before it as the one that quit; at the next opening both lines are cut
  // from the file, which leaves the header and "*".
  ASSERT_TRUE(record_session_line(session, "# quit\n"));

  // Another designer cannot record into it at the same time.
  OpenSession second;
  // The second opening comes from the same process, so the lock must also hold between two
  // openings in one process; classic fcntl record locks, which belong to the process, would let it
  // through.
  EXPECT_EQ(open({.mode = SessionRequest::Mode::file, .path = file}, &second), 2);
  EXPECT_NE(said.find("another designer is recording into it"), std::string::npos) << said;
  close_session(session, true);

  // Continued: the key that quit goes, and recording goes on after the rest.
  ASSERT_EQ(open({.mode = SessionRequest::Mode::file, .path = file}, &session), std::nullopt);
  EXPECT_EQ(keys_of(session), "*");
  EXPECT_EQ(file_text(file), header + "*\n");
  ASSERT_TRUE(record_session_line(session, "+\n"));
  close_session(session, true);
  EXPECT_EQ(file_text(file), header + "*\n+\n");

  struct Refused {
    std::string text;
    const char* message;
  };
  const Refused refused[] = {
      {header + "*\n<Bogus>\n", ": line 3: unknown key <Bogus>"},
      {header + "*\n<Es", ": line 3: the last line is cut short (it has no line end)"},
      {"\x7f"
       "ELF\x02\x01\n",
       ": line 1: binary data (byte 0x7F), not a session"},
      {"d<Esc>\n", ": line 1: not a session of arboria-designer"},
  };
  for (const Refused& r : refused) {
    write_file(file, r.text);
    OpenSession none;
    EXPECT_EQ(open({.mode = SessionRequest::Mode::file, .path = file}, &none), 2);
    // The path and message must begin right after the first ": " of the first line: with that at
    // position 8, they must be found at 10. If neither is there, npos is compared with npos + 2,
    // which wraps to 1, and the check still fails.
    EXPECT_EQ(said.substr(0, said.find('\n')).find(file.string() + r.message), said.find(": ") + 2)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;  // one line
    EXPECT_EQ(none.fd, -1);
    EXPECT_EQ(file_text(file), r.text);  // never changed
  }
  OpenSession none;
  // A folder given where a file is expected is refused with the same status.
  EXPECT_EQ(open({.mode = SessionRequest::Mode::file, .path = folder}, &none), 2);
  EXPECT_NE(said.find("cannot open"), std::string::npos) << said;
}

TEST_F(WindowSessionTest, ResumeWithoutSessionsSaysSo) {
  OpenSession session;
  // SetUp makes only the scratch folder, so the sessions folder does not exist at all here; that
  // counts as having no session, and the message still names the place.
  EXPECT_EQ(open({.mode = SessionRequest::Mode::resume_latest, .path = ""}, &session), 2);
  EXPECT_NE(said.find("no session to resume in " + (folder / "arboria/sessions").string()),
            std::string::npos)
      << said;
}
