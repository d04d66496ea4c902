// replay started through the shell or directly, and its picture read back.
#include "tests/replay/replay_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "tests/support/child_process.h"
#include "tests/support/golden.h"

// Starts replay for the tests and collects its exit status and what it writes. run and run_apart
// both build a command line for run_shell: the first merges standard error into the pipe, the
// second sends it to a temporary file that it reads back and removes. run_limited forks instead,
// so that the resource limit holds for the child and not for the test process. read_png decodes a
// picture file into a Picture whose pixels the caller can then sample.
Result run_shell(const std::string& command) {
  Result result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    result.output.append(buffer.data(), n);
  }
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

Result run(const std::string& arguments) {
  return run_shell(std::string(REPLAY_PATH) + " " + arguments + " 2>&1");
}

// The same name gives the same path throughout one process, so files in use together need
// different names. Nothing is created here.
std::string temp_path(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/replay_test_" + std::to_string(getpid()) +
         "_" + name;
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

Streams run_apart(const std::string& arguments) {
  const std::string err_path = temp_path("stderr");
  const Result result = run_shell(std::string(REPLAY_PATH) + " " + arguments + " 2>" + err_path);
  Streams streams{result.status, result.output, read_file(err_path)};
  std::remove(err_path.c_str());
  return streams;
}

Streams run_limited(const std::vector<std::string>& arguments, int resource, rlim_t limit) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  Streams streams;
  if (pipe(out) != 0 || pipe(err) != 0) return streams;
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    const rlimit limited{limit, limit};
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(resource, &limited) != 0) _exit(126);
    exec_program(REPLAY_PATH, REPLAY_PATH, arguments);
  }
  // The parent must close its write ends, or the reads below would wait for ever instead of
  // meeting the end of the data.
  close(out[1]);
  close(err[1]);
  // Each output is a line or two, well within a pipe's buffer.
  int raw = 0;
  waitpid(child, &raw, 0);
  for (const auto& [fd, text] :
       {std::pair{out[0], &streams.out}, std::pair{err[0], &streams.err}}) {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
      text->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
  }
  streams.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return streams;
}

bool read_png(const std::string& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = image.width;
  picture.height = image.height;
  // The size depends on the format set above: RGB takes three bytes a pixel, so 640 by 480 needs
  // 921600.
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}
