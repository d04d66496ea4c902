// Session files on disk: a new one per run in the state folder, the newest
// 50 kept; a file continued or refused as its text says, and a refused one
// left exactly as it was.
#include "sessions/session_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "designer/session_kind.h"
#include "sessions/session_file.h"
#include "tests/support/captured_output.h"

namespace {

namespace fs = std::filesystem;

const std::string header = std::string(designer_sessions.header) + "\n";

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class WindowSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
    said = output_of(2, [&] { status = open_session(request, session); });
    return status;
  }

  fs::path folder;
  std::string said;
};

int session_count(const fs::path& sessions) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(sessions)) {
    count += entry.path().extension() == ".keys";
  }
  return count;
}

std::string keys_of(const OpenSession& session) {
  std::string text;
  for (const ScriptKey& key : session.keys) text += script_text(key);
  return text;
}

}  // namespace

TEST_F(WindowSessionTest, NewPrivateFileEachRunNewest50Kept) {
  const fs::path sessions = folder / "arboria/sessions";
  OpenSession first;  // makes the folders
  ASSERT_EQ(open({.mode = SessionRequest::Mode::new_session, .path = "", .kind = designer_sessions},
                 &first),
            std::nullopt);
  close_session(first, false);
  for (int i = 0; i < 60; ++i) {
    const fs::path old = sessions / ("session-2020010" + std::to_string(i / 10) + "-00000" +
                                     std::to_string(i % 10) + ".keys");
    write_file(old, header + "d\n");
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(100 - i));
  }
  write_file(sessions / "notes.txt", "not a session");

  OpenSession session;
  ASSERT_EQ(open({.mode = SessionRequest::Mode::new_session, .path = "", .kind = designer_sessions},
                 &session),
            std::nullopt)
      << said;
  EXPECT_GE(session.fd, 0);
  EXPECT_TRUE(session.created);
  EXPECT_EQ(file_text(session.path), header);
  struct stat status {};
  ASSERT_EQ(stat(session.path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(sessions.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(session_count(sessions), 61);  // nothing goes before the new one holds a key

  ASSERT_TRUE(record_session_line(session, "d\n"));
  EXPECT_EQ(session_count(sessions), 50);  // as --help and the manual page promise
  EXPECT_FALSE(fs::exists(sessions / "session-20200100-000000.keys"));  // the oldest went
  EXPECT_TRUE(fs::exists(sessions / "session-20200105-000009.keys"));
  EXPECT_TRUE(fs::exists(sessions / "notes.txt"));

  // No other designer resumes a session while it is recorded.
  OpenSession meanwhile;
  EXPECT_EQ(
      open({.mode = SessionRequest::Mode::resume_latest, .path = "", .kind = designer_sessions},
           &meanwhile),
      2);
  EXPECT_NE(said.find("another designer is recording into it"), std::string::npos) << said;

  // A run that took no key leaves nothing behind; one that did, its file.
  const std::string path = session.path;
  close_session(session, true);
  EXPECT_EQ(file_text(path), header + "d\n");
  OpenSession empty;
  ASSERT_EQ(open({.mode = SessionRequest::Mode::new_session, .path = "", .kind = designer_sessions},
                 &empty),
            std::nullopt);
  const std::string empty_path = empty.path;
  EXPECT_NE(empty_path, path);
  close_session(empty, false);
  EXPECT_FALSE(fs::exists(empty_path));

  // --resume takes the newest.
  OpenSession resumed;
  ASSERT_EQ(
      open({.mode = SessionRequest::Mode::resume_latest, .path = "", .kind = designer_sessions},
           &resumed),
      std::nullopt)
      << said;
  EXPECT_EQ(resumed.path, path);
  EXPECT_EQ(keys_of(resumed), "d");
  EXPECT_FALSE(resumed.created);
  close_session(resumed, false);
  EXPECT_TRUE(fs::exists(path));  // not made by that run
}

// Pruning takes only what the designer made and no designer uses: files of
// other names stay, and so do older sessions that a running designer
// records into (it holds their lock). A run that keeps no key removes none.
TEST_F(WindowSessionTest, PruningSparesFilesInUseAndOthers) {
  const fs::path sessions = folder / "arboria/sessions";
  fs::create_directories(sessions);
  const char* theirs[] = {"session-my-tree.keys",
                          "session-20200101-000000-1.keys",
                          "session-20200101-000000-02.keys",
                          "session-2020-01-01.keys",
                          "session-20200101-0000001.keys",
                          "session-x20200101-000000.keys"};
  for (const char* name : theirs) {
    write_file(sessions / name, header + "d\n");
    fs::last_write_time(sessions / name,
                        fs::file_time_type::clock::now() - std::chrono::hours(500));
  }
  for (int i = 0; i < 55; ++i) {
    const fs::path old = sessions / ("session-20200102-0000" + std::to_string(10 + i) +
                                     (i % 2 == 0 ? "" : "-" + std::to_string(i + 2)) + ".keys");
    write_file(old, header + "d\n");
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(100 - i));
  }
  // The oldest is recorded into by another designer.
  const fs::path in_use = sessions / "session-20200102-000010.keys";
  const int lock = ::open(in_use.c_str(), O_RDWR | O_APPEND);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);

  for (int run = 0; run < 3; ++run) {  // runs that take no key
    OpenSession none;
    ASSERT_EQ(
        open({.mode = SessionRequest::Mode::new_session, .path = "", .kind = designer_sessions},
             &none),
        std::nullopt);
    close_session(none, false);
  }
  EXPECT_EQ(session_count(sessions), 55 + static_cast<int>(std::size(theirs)));

  OpenSession session;
  ASSERT_EQ(open({.mode = SessionRequest::Mode::new_session, .path = "", .kind = designer_sessions},
                 &session),
            std::nullopt);
  ASSERT_TRUE(record_session_line(session, "d\n"));
  EXPECT_TRUE(fs::exists(in_use));
  for (const char* name : theirs) EXPECT_TRUE(fs::exists(sessions / name)) << name;
  EXPECT_FALSE(fs::exists(sessions / "session-20200102-000011-3.keys"));
  EXPECT_TRUE(fs::exists(sessions / "session-20200102-000016.keys"));  // the 50th newest
  EXPECT_EQ(session_count(sessions), kept_sessions + 1 + static_cast<int>(std::size(theirs)));
  close_session(session, true);
  close(lock);
}

// --resume passes over sessions that hold no key (a run ended before its
// first), and no such session is left by a run that ends through exit or a
// signal; one that holds a key stays.
TEST_F(WindowSessionTest, ResumeTakesNewestSessionWithAKey) {
  const fs::path sessions = folder / "arboria/sessions";
  fs::create_directories(sessions);
  write_file(sessions / "session-20200101-000000.keys", header + "*\n");
  write_file(sessions / "session-20200101-000001.keys", header + "d\n<Esc>\n# quit\n");
  write_file(sessions / "session-20200101-000002.keys", header);
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(sessions / "session-20200101-000000.keys", now - std::chrono::hours(3));
  fs::last_write_time(sessions / "session-20200101-000001.keys", now - std::chrono::hours(2));
  fs::last_write_time(sessions / "session-20200101-000002.keys", now - std::chrono::hours(1));
  OpenSession resumed;
  ASSERT_EQ(
      open({.mode = SessionRequest::Mode::resume_latest, .path = "", .kind = designer_sessions},
           &resumed),
      std::nullopt)
      << said;
  EXPECT_EQ(resumed.path, (sessions / "session-20200101-000001.keys").string());
  EXPECT_EQ(keys_of(resumed), "d");
  close_session(resumed, false);

  const struct {
    const char* name;
    bool record;
    std::function<void()> end;
    bool kept;
  } endings[] = {
      {"SIGTERM before a key", false, [] { raise(SIGTERM); }, false},
      {"SIGHUP before a key", false, [] { raise(SIGHUP); }, false},
      {"SIGINT before a key", false, [] { raise(SIGINT); }, false},
      {"exit before a key", false, [] { std::exit(1); }, false},
      {"SIGTERM after a key", true, [] { raise(SIGTERM); }, true},
  };
  for (const auto& ending : endings) {
    int report[2] = {-1, -1};
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      OpenSession session;
      if (open_session(
              {.mode = SessionRequest::Mode::new_session, .path = "", .kind = designer_sessions},
              &session)) {
        _exit(100);
      }
      if (ending.record && !record_session_line(session, "+\n")) _exit(101);
      const ssize_t written = write(report[1], session.path.data(), session.path.size());
      close(report[1]);
      if (written != static_cast<ssize_t>(session.path.size())) _exit(102);
      ending.end();
      _exit(103);
    }
    close(report[1]);
    char path[4096] = {};
    const ssize_t n = read(report[0], path, sizeof path - 1);
    close(report[0]);
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    ASSERT_GT(n, 0) << ending.name << " " << wait_status;
    EXPECT_FALSE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) >= 100) << ending.name;
    EXPECT_EQ(fs::exists(path), ending.kept) << ending.name;
    if (ending.kept) fs::remove(path);
  }
}

TEST_F(WindowSessionTest, FileContinuedStartedOrRefused) {
  const fs::path file = folder / "tree.keys";
  OpenSession session;
  ASSERT_EQ(
      open({.mode = SessionRequest::Mode::file, .path = file, .kind = designer_sessions}, &session),
      std::nullopt);
  EXPECT_EQ(file_text(file), header);  // started
  ASSERT_TRUE(record_session_line(session, "*\n"));
  ASSERT_TRUE(record_session_line(session, "<Esc>\n"));
  ASSERT_TRUE(record_session_line(session, "# quit\n"));

  // Another designer cannot record into it at the same time.
  OpenSession second;
  EXPECT_EQ(
      open({.mode = SessionRequest::Mode::file, .path = file, .kind = designer_sessions}, &second),
      2);
  EXPECT_NE(said.find("another designer is recording into it"), std::string::npos) << said;
  close_session(session, true);

  // Continued: the key that quit goes, and recording goes on after the rest.
  ASSERT_EQ(
      open({.mode = SessionRequest::Mode::file, .path = file, .kind = designer_sessions}, &session),
      std::nullopt);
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
      {"\x7f"
       "ELF\x02\x01\n",
       ": line 1: binary data (byte 0x7F), not a session"},
      {"d<Esc>\n", ": line 1: not a session of arboria-designer"},
  };
  for (const Refused& r : refused) {
    write_file(file, r.text);
    OpenSession none;
    EXPECT_EQ(
        open({.mode = SessionRequest::Mode::file, .path = file, .kind = designer_sessions}, &none),
        2);
    EXPECT_EQ(said.substr(0, said.find('\n')).find(file.string() + r.message), said.find(": ") + 2)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;  // one line
    EXPECT_EQ(none.fd, -1);
    EXPECT_EQ(file_text(file), r.text);  // never changed
  }
  OpenSession none;
  EXPECT_EQ(
      open({.mode = SessionRequest::Mode::file, .path = folder, .kind = designer_sessions}, &none),
      2);
  EXPECT_NE(said.find("cannot open"), std::string::npos) << said;
}

TEST_F(WindowSessionTest, ResumeWithoutSessionsSaysSo) {
  OpenSession session;
  EXPECT_EQ(
      open({.mode = SessionRequest::Mode::resume_latest, .path = "", .kind = designer_sessions},
           &session),
      2);
  EXPECT_NE(said.find("no session to resume in " + (folder / "arboria/sessions").string()),
            std::string::npos)
      << said;
}

// What a child process that runs call said on standard error, and its exit
// status; the child may write no more than limit bytes into any file, as on
// a disk that is full but for those (SIGXFSZ ignored: the write fails).
struct LimitedRun {
  int status = -1;
  std::string said;
};

LimitedRun run_with_file_limit(rlim_t limit, const std::function<int()>& call) {
  int err[2] = {-1, -1};
  LimitedRun run;
  if (pipe(err) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    close(err[0]);
    dup2(err[1], STDERR_FILENO);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) _exit(126);
    std::fflush(nullptr);
    _exit(call());
  }
  close(err[1]);
  char piece[512];
  for (ssize_t n; (n = read(err[0], piece, sizeof piece)) > 0;) {
    run.said.append(piece, static_cast<size_t>(n));
  }
  close(err[0]);
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return run;
}

// A full disk mid-session: the key line that does not fit goes whole, the
// user is told once, and once there is room again the session resumes with
// every key that was kept. A new file that could not be started goes.
TEST_F(WindowSessionTest, FullDiskKeepsWholeLinesSaysSoOnce) {
  const fs::path file = folder / "tree.keys";
  const std::string kept = header + "*\n";
  write_file(file, kept);
  const LimitedRun cut = run_with_file_limit(kept.size() + 3, [&] {
    OpenSession session;
    if (open_session({.mode = SessionRequest::Mode::file, .path = file, .kind = designer_sessions},
                     &session))
      return 10;
    const bool first = record_session_line(session, "<Right>\n");
    const bool second = record_session_line(session, "d\n");
    const bool stopped = session.stopped_because == "File too large";
    close_session(session, true);
    return first ? 11 : second ? 12 : stopped ? 0 : 13;
  });
  EXPECT_EQ(cut.status, 0) << cut.said;
  EXPECT_EQ(cut.said, "sessions_tests: the session is no longer recorded: cannot write " +
                          file.string() + ": File too large\n");
  EXPECT_EQ(file_text(file), kept);

  OpenSession resumed;
  ASSERT_EQ(
      open({.mode = SessionRequest::Mode::file, .path = file, .kind = designer_sessions}, &resumed),
      std::nullopt)
      << said;
  EXPECT_EQ(keys_of(resumed), "*");
  EXPECT_EQ(said, "");
  ASSERT_TRUE(record_session_line(resumed, "<Right>\n"));
  close_session(resumed, true);
  EXPECT_EQ(file_text(file), kept + "<Right>\n");

  const fs::path fresh = folder / "new.keys";
  const LimitedRun refused = run_with_file_limit(10, [&] {
    OpenSession session;
    return open_session(
               {.mode = SessionRequest::Mode::file, .path = fresh, .kind = designer_sessions},
               &session)
        .value_or(0);
  });
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.said,
            "sessions_tests: cannot record into " + fresh.string() + ": File too large\n");
  EXPECT_FALSE(fs::exists(fresh));
}

// An older file whose last line a full disk cut short resumes with its
// whole lines, says which line it left out, and records on after them.
TEST_F(WindowSessionTest, ALastLineCutShortIsLeftOutWhenResuming) {
  const fs::path file = folder / "tree.keys";
  write_file(file, header + "*\n<Es");
  OpenSession session;
  ASSERT_EQ(
      open({.mode = SessionRequest::Mode::file, .path = file, .kind = designer_sessions}, &session),
      std::nullopt)
      << said;
  EXPECT_EQ(said, "sessions_tests: " + file.string() +
                      ": line 3 is cut short (it has no line end): left out\n");
  EXPECT_EQ(keys_of(session), "*");
  EXPECT_EQ(file_text(file), header + "*\n");
  ASSERT_TRUE(record_session_line(session, "+\n"));
  close_session(session, true);
  EXPECT_EQ(file_text(file), header + "*\n+\n");

  write_file(file, header.substr(0, 30));  // the first line, cut: nothing begun
  ASSERT_EQ(
      open({.mode = SessionRequest::Mode::file, .path = file, .kind = designer_sessions}, &session),
      std::nullopt)
      << said;
  EXPECT_EQ(keys_of(session), "");
  close_session(session, false);
  EXPECT_EQ(file_text(file), header);
}

// Recording stops before the file grows past what resuming reads: whatever
// the designer wrote, it can read back.
TEST_F(WindowSessionTest, RecordingStopsBeforeTooLargeToResume) {
  const fs::path file = folder / "long.keys";
  constexpr size_t limit = size_t{64} * 1024 * 1024;
  {
    std::string text = header;
    const std::string comment = "# " + std::string(1021, 'x') + "\n";
    while (text.size() + comment.size() < limit - 200) text += comment;
    write_file(file, text);
  }
  OpenSession session;
  ASSERT_EQ(
      open({.mode = SessionRequest::Mode::file, .path = file, .kind = designer_sessions}, &session),
      std::nullopt)
      << said;
  int recorded = 0;
  said = output_of(2, [&] {
    while (recorded < 1000 && record_session_line(session, "<Right>\n")) ++recorded;
  });
  EXPECT_LT(recorded, 1000);
  EXPECT_GT(recorded, 0);
  EXPECT_EQ(said, "sessions_tests: the session is no longer recorded: " + file.string() +
                      " has reached 64 MiB, the most a session can hold\n");
  close_session(session, true);
  EXPECT_LE(fs::file_size(file), limit);

  OpenSession resumed;
  ASSERT_EQ(
      open({.mode = SessionRequest::Mode::file, .path = file, .kind = designer_sessions}, &resumed),
      std::nullopt)
      << said;
  EXPECT_EQ(resumed.keys.size(), static_cast<size_t>(recorded));
  close_session(resumed, false);
}

// A sessions folder that is a link is not followed, and the message says so.
TEST_F(WindowSessionTest, FolderLinkIsNotFollowedAndSaysSo) {
  fs::create_directories(folder / "arboria");
  fs::create_directories(folder / "elsewhere");
  fs::create_directory_symlink(folder / "elsewhere", folder / "arboria/sessions");
  OpenSession session;
  ASSERT_EQ(open({.mode = SessionRequest::Mode::new_session, .path = "", .kind = designer_sessions},
                 &session),
            std::nullopt);
  EXPECT_EQ(session.fd, -1);
  EXPECT_EQ(said, "sessions_tests: this session is not kept: cannot use " +
                      (folder / "arboria/sessions").string() +
                      ": it is a symbolic link, and links are not followed\n");
  EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

// What --list-sessions reads: every session file newest first, each with its
// keys or why it cannot be resumed, and whether a designer records into it;
// a named one resumes; the keys left after an undo replace the file's.
TEST_F(WindowSessionTest, StoredSessionsListedResumedRewritten) {
  const fs::path sessions = folder / "arboria/sessions";
  fs::create_directories(sessions);
  fs::permissions(sessions, fs::perms::owner_all);
  const auto put = [&](const char* name, const std::string& text, int hours_ago) {
    write_file(sessions / name, text);
    fs::last_write_time(sessions / name,
                        fs::file_time_type::clock::now() - std::chrono::hours(hours_ago));
  };
  put("session-20261220-100000.keys", header + "*\n<Tab>\n", 3);
  put("session-20261220-110000.keys", header + "<Nokey>\n", 2);
  put("session-20261220-120000.keys", header + "d\n<Esc>\n# quit\n", 1);
  write_file(sessions / "notes.keys", header);  // not a name a session gets
  OpenSession held;
  ASSERT_EQ(open({.mode = SessionRequest::Mode::resume_named,
                  .path = "session-20261220-100000.keys",
                  .kind = designer_sessions},
                 &held),
            std::nullopt)
      << said;
  EXPECT_EQ(keys_of(held), "*<Tab>");

  const std::vector<StoredSession> stored = stored_sessions(designer_sessions);
  const auto script = [](const std::vector<ScriptKey>& keys) {
    std::string text;
    for (const ScriptKey& key : keys) text += script_text(key);
    return text;
  };
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].name, "session-20261220-120000.keys");
  EXPECT_EQ(stored[0].problem, "");
  EXPECT_EQ(script(stored[0].keys), "d");  // the key that quit goes
  EXPECT_FALSE(stored[0].in_use);
  EXPECT_EQ(stored[1].problem, "line 2: unknown key <Nokey>");
  EXPECT_TRUE(stored[2].in_use);
  EXPECT_EQ(script(stored[2].keys), "*<Tab>");
  EXPECT_LT(stored[1].changed, stored[0].changed);

  // Undo leaves one key: the file holds it, still locked, and recording goes on.
  ASSERT_TRUE(replace_session_keys(held, "*\n"));
  EXPECT_EQ(file_text(sessions / "session-20261220-100000.keys"), header + "*\n");
  OpenSession meanwhile;
  EXPECT_EQ(open({.mode = SessionRequest::Mode::resume_named,
                  .path = "session-20261220-100000.keys",
                  .kind = designer_sessions},
                 &meanwhile),
            2);
  EXPECT_NE(said.find("another designer is recording into it"), std::string::npos) << said;
  ASSERT_TRUE(record_session_line(held, "/\n"));
  EXPECT_EQ(file_text(sessions / "session-20261220-100000.keys"), header + "*\n/\n");
  close_session(held, true);

  OpenSession missing;
  EXPECT_EQ(open({.mode = SessionRequest::Mode::resume_named,
                  .path = "../elsewhere.keys",
                  .kind = designer_sessions},
                 &missing),
            2);
}
