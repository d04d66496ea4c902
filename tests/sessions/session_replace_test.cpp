// A session file rewritten whole: the new text under the old name, locked,
// with the old permissions, and nothing left beside it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sessions/session_store.h"

namespace {

// Replaces real session files on disk and checks what is then found under the old name. Each test
// gets a fresh temporary folder, which is emptied and removed afterwards. A test makes a file
// through held, hands its open descriptor to the replacement, then looks at the path again from
// outside through contents, locked and names. After a successful replacement the tests close just
// the descriptor they got back; after a failed one the old descriptor is still theirs to close.
class SessionReplace : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::string(testing::TempDir()) + "session-replace-XXXXXX";
    // mkdtemp writes the real name over the X's in place, so folder_ names the new folder from
    // here on.
    ASSERT_NE(mkdtemp(folder_.data()), nullptr);
  }
  void TearDown() override {
    // rmdir takes only an empty folder, so the files go first; for a link, unlink removes the link
    // and not its target.
    for (const std::string& name : names()) unlink((folder_ + "/" + name).c_str());
    rmdir(folder_.c_str());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    DIR* dir = opendir(folder_.c_str());
    if (dir == nullptr) return found;
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') found.push_back(entry->d_name);
    }
    closedir(dir);
    return found;
  }
  static std::string contents(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The file opened and locked as a recorded session is.
  int held(const std::string& path, const std::string& text, mode_t mode) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    EXPECT_GE(fd, 0);
    // The umask can take bits from the mode given to open: 0640 under a umask of 077 would become
    // 0600. fchmod sets the mode exactly.
    EXPECT_EQ(fchmod(fd, mode), 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  }
  static bool locked(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // An flock lock belongs to one opening of the file, so this second opening is refused even
    // within the same process. A lock gained here ends with the close.
    const bool refused = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return refused;
  }

  std::string folder_;
};

TEST_F(SessionReplace, TheNewTextTakesTheNameLockedAndAppendedTo) {
  const std::string path = folder_ + "/session.keys";
  const int fd = held(path, "# header\na\nb\nc\n", 0640);
  const int new_fd = replace_session_file(fd, path, "# header\na\n");
  ASSERT_GE(new_fd, 0);
  EXPECT_EQ(contents(path), "# header\na\n");
  EXPECT_TRUE(locked(path));
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The mask drops the file type bits from st_mode.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(names(), std::vector<std::string>{"session.keys"});
  ASSERT_EQ(write(new_fd, "x\n", 2), 2);  // appends, wherever the offset was
  EXPECT_EQ(contents(path), "# header\na\nx\n");
  close(new_fd);
  EXPECT_FALSE(locked(path));
}

TEST_F(SessionReplace, ALinkStaysALinkToTheNewFile) {
  const std::string path = folder_ + "/real.keys";
  const std::string link = folder_ + "/link.keys";
  const int fd = held(path, "old\n", 0600);
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  const int new_fd = replace_session_file(fd, link, "new\n");
  ASSERT_GE(new_fd, 0);
  struct stat status {};
  // lstat looks at the link itself, where stat would follow it to the file.
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(contents(path), "new\n");
  close(new_fd);
}

TEST_F(SessionReplace, AFileThatCannotBeMadeLeavesTheOldOneOpen) {
  const std::string path = folder_ + "/gone/session.keys";  // no such folder
  const int fd = open((folder_ + "/other").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(replace_session_file(fd, path, "text\n"), -1);
  // F_GETFD gives -1 for a closed descriptor, so this also shows that close-on-exec is still set.
  EXPECT_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);  // still open
  close(fd);
  EXPECT_EQ(names(), std::vector<std::string>{"other"});
}

// Undo and redo replace only the keys: a session that starts from a design
// of its own keeps its design lines above them.
TEST_F(SessionReplace, TheKeysGoAndTheSessionsDesignStays) {
  const std::string path = folder_ + "/fern.keys";
  const std::string first_lines =
      "# header\n# ifs: fern {\n# ifs:  0 0 0 0.16 0 0 0.01\n# ifs: }\n";
  OpenSession session;
  session.fd = held(path, first_lines + "<Tab>\n*\n", 0600);
  session.path = path;
  session.kind = {"# header", "demo", "another demo"};
  session.design_text = "fern {\n 0 0 0 0.16 0 0 0.01\n}\n";
  ASSERT_TRUE(replace_session_keys(session, "<Tab>\n"));
  EXPECT_EQ(contents(path), first_lines + "<Tab>\n");
  // The 6 is the length of "<Tab>" and its line end.
  EXPECT_EQ(session.length, static_cast<int64_t>(first_lines.size() + 6));
  close(session.fd);
}

}  // namespace
