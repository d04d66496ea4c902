// The watch on standard output: a write to a pipe whose reader has gone
// fails, and the program goes on (a designer whose beep finds no reader
// keeps its window and its session).
#include "backends/sdl/window_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

TEST(WindowOutput, PipeWithoutReaderDoesNotEndTheProgram) {
  int gone[2] = {-1, -1};
  ASSERT_EQ(pipe(gone), 0);
  close(gone[0]);
  const pid_t child = fork();
  if (child == 0) {
    dup2(gone[1], STDOUT_FILENO);
    watch_standard_output();
    std::printf("\a");  // the beep after a picture
    std::fflush(stdout);
    std::printf("Seeyalater!");
    std::fflush(stdout);
    _exit(std::ferror(stdout) ? 0 : 1);  // the write failed, and here it is
  }
  close(gone[1]);
  int wait_status = 0;
  ASSERT_EQ(waitpid(child, &wait_status, 0), child);
  EXPECT_TRUE(WIFEXITED(wait_status)) << "ended by signal " << WTERMSIG(wait_status);
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
}

}  // namespace
