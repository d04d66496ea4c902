// Closed standard descriptors reopened on /dev/null, in a child process
// that starts with some of them closed; the open ones stay as they were.
#include "common/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What descriptor fd is now: 'n' for /dev/null, open for reading if it is
// 0 and for writing otherwise; 'k' for the file it held before (was);
// '?' for anything else.
char describe(int fd, const struct stat& was) {
  struct stat now {
  }, null{};
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fstat(fd, &now) != 0 || stat("/dev/null", &null) != 0) return '?';
  if (same_file(now, was)) return 'k';
  const int wanted = fd == 0 ? O_RDONLY : O_WRONLY;
  return same_file(now, null) && (flags & O_ACCMODE) == wanted ? 'n' : '?';
}

// In a child: each standard descriptor on a file of its own, those in closed
// closed, then keep_standard_streams_open. Returns what 0, 1 and 2 are
// then, and "+" when the next file opened gets a number above them.
std::string after_start(const std::string& closed) {
  int report[2] = {-1, -1};
  if (pipe(report) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    struct stat was[3] = {};
    for (int fd = 0; fd <= 2; ++fd) {
      const int file = open("/tmp", O_TMPFILE | O_RDWR, 0600);
      dup2(file, fd);
      close(file);
      fstat(fd, &was[fd]);
    }
    for (const char c : closed) close(c - '0');
    keep_standard_streams_open();
    std::string text;
    for (int fd = 0; fd <= 2; ++fd) text += describe(fd, was[fd]);
    const int next = open("/dev/null", O_RDONLY);
    if (next > 2) text += '+';
    const ssize_t ignored = write(report[1], text.data(), text.size());
    static_cast<void>(ignored);
    _exit(0);
  }
  close(report[1]);
  std::string text;
  char buffer[16];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
  }
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

TEST(StandardStreams, ClosedOnesGetDevNullAndOpenOnesStay) {
  struct Case {
    const char* closed;  // descriptors closed at start
    const char* after;
  };
  const Case cases[] = {
      {"", "kkk+"},   {"0", "nkk+"},  {"1", "knk+"},   {"2", "kkn+"},
      {"12", "knn+"}, {"02", "nkn+"}, {"012", "nnn+"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(after_start(c.closed), c.after) << "closed: '" << c.closed << "'";
  }
}

}  // namespace
