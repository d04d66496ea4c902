// Ctrl+C, SIGTERM or any other signal that ends a process during a long
// render stops it at once, with the status of the signal and no file left
// behind, temporary or not.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/render/render_run.h"

namespace {

constexpr int time_limit_s = 60;

// True once the render has its temporary file, that is, once it renders.
bool rendering(const RunFolder& folder) { return folder.names().size() > 1; }

TEST(RenderStop, LeavesNoFileWhenStoppedBySignal) {
  const struct {
    const char* method;
    int signal;
  } cases[] = {{"paint", SIGINT},  {"density", SIGTERM}, {"density", SIGHUP},
               {"paint", SIGQUIT}, {"density", SIGPIPE}, {"density", SIGXCPU},
               {"paint", SIGUSR1}, {"density", SIGALRM}, {"density", SIGRTMIN}};
  for (const auto& stop : cases) {
    // Variables of their own: a lambda cannot take a structured binding before clang 16.
    const char* const method = stop.method;
    const int signal_number = stop.signal;
    RunFolder folder;
    folder.write("fern.ifs", file_text(SOURCE_DIR "/data/designs/fern.ifs"));
    const std::string where = folder.path();
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(where.c_str()) != 0) _exit(126);
      exec_program(RENDER_PATH, "render",
                   {"fern.ifs", "--method", method, "--points", "1000000000000"});
    }
    bool sent = false;
    const int status = wait_with_time_limit(child, time_limit_s, [&] {
      if (!sent && rendering(folder)) sent = kill(child, signal_number) == 0;
      usleep(1000);
    });
    EXPECT_TRUE(sent) << method << " " << signal_number;
    EXPECT_EQ(status, 128 + signal_number) << method << " " << signal_number;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"fern.ifs"})
        << method << " " << signal_number;
  }
}

}  // namespace
