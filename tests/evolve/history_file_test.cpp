// Where the history lives and how its folder and file are made.
#include "evolve/history_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <string>

#include "temp_folder.h"

namespace {

int mode_of(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return -1;
  return static_cast<int>(status.st_mode & 07777);
}

TEST(HistoryFile, FolderFromXdgStateHomeElseHome) {
  const struct {
    const char* xdg_state_home;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/x/state", "/home/u", "/x/state/arboria"},
      {nullptr, "/home/u", "/home/u/.local/state/arboria"},
      {"", "/home/u", "/home/u/.local/state/arboria"},
      {"state", "/home/u", "/home/u/.local/state/arboria"},  // relative: not to be used
      {nullptr, nullptr, ""},
      {nullptr, "home", ""},
      {"/x/state", nullptr, "/x/state/arboria"},
  };
  for (const auto& c : cases) EXPECT_EQ(state_folder_of(c.xdg_state_home, c.home), c.folder);
}

TEST(HistoryFile, FoldersMadePrivateFileReplacedWhole) {
  const TempFolder temp;
  const std::string folder = temp / "state/deeper/arboria";
  const int fd = open_private_folder(folder);
  ASSERT_GE(fd, 0);
  for (const std::string& made : {temp / "state", temp / "state/deeper", folder})
    EXPECT_EQ(mode_of(made), 0700) << made;
  EXPECT_EQ(open_history_for_reading(fd), nullptr);  // none yet

  for (const char* text : {"first\n", "second\n"}) {
    std::FILE* file = begin_history_save(fd);
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    EXPECT_TRUE(end_history_save(fd, file));
  }
  const std::string path = folder + "/" + history_file_name;
  EXPECT_EQ(mode_of(path), 0600);
  std::FILE* file = open_history_for_reading(fd);
  ASSERT_NE(file, nullptr);
  char line[16] = {};
  EXPECT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_STREQ(line, "second\n");
  std::fclose(file);
  close(fd);
  EXPECT_EQ(mode_of(folder + "/" + history_file_name + "." + std::to_string(getpid())), -1);
}

// A FIFO in the history's place is not waited for (evolve would never show
// its prompt): it is ignored, with a note. The read runs in a child that an
// alarm ends should it block.
TEST(HistoryFile, AFifoInItsPlaceIsIgnoredWithoutWaiting) {
  const TempFolder temp;
  const int fd = open_private_folder(temp / "arboria");
  ASSERT_GE(fd, 0);
  ASSERT_EQ(mkfifo((temp / "arboria/" + history_file_name).c_str(), 0600), 0);
  int err[2] = {-1, -1};
  ASSERT_EQ(pipe(err), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(err[1], STDERR_FILENO);
    alarm(10);
    setenv("XDG_STATE_HOME", temp.path().c_str(), 1);
    _exit(open_history_for_reading(fd) == nullptr ? 0 : 1);
  }
  close(err[1]);
  std::string said;
  char piece[256];
  for (ssize_t n; (n = read(err[0], piece, sizeof piece)) > 0;) {
    said.append(piece, static_cast<size_t>(n));
  }
  close(err[0]);
  int wait_status = 0;
  ASSERT_EQ(waitpid(child, &wait_status, 0), child);
  EXPECT_TRUE(WIFEXITED(wait_status)) << "blocked";
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  EXPECT_EQ(said, std::string(program_invocation_short_name) + ": ignored the history file " +
                      (temp / "arboria/") + history_file_name + " (not a regular file)\n");
  close(fd);
}

TEST(HistoryFile, LinksAndFilesInTheirPlaceAreNotFollowed) {
  const TempFolder temp;
  ASSERT_EQ(mkdir((temp / "real").c_str(), 0700), 0);
  ASSERT_EQ(symlink((temp / "real").c_str(), (temp / "linked").c_str()), 0);
  EXPECT_EQ(open_private_folder(temp / "linked"), -1);  // a link at the folder's end
  std::fclose(std::fopen((temp / "plain").c_str(), "w"));
  EXPECT_EQ(open_private_folder(temp / "plain"), -1);
  EXPECT_EQ(open_private_folder(temp / "plain/arboria"), -1);
  EXPECT_EQ(open_private_folder(""), -1);

  // A history file that is a link is neither read nor written through.
  const int fd = open_private_folder(temp / "real");
  ASSERT_GE(fd, 0);
  ASSERT_EQ(symlink((temp / "elsewhere").c_str(), (temp / "real/evolve_history").c_str()), 0);
  EXPECT_EQ(open_history_for_reading(fd), nullptr);
  ASSERT_EQ(symlink((temp / "elsewhere").c_str(),
                    (temp / "real/evolve_history." + std::to_string(getpid())).c_str()),
            0);
  EXPECT_EQ(begin_history_save(fd), nullptr);
  EXPECT_EQ(mode_of(temp / "elsewhere"), -1);  // nothing was made at the link's end
  close(fd);
}

}  // namespace
