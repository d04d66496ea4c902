// The watch on standard output: a stream through write_watched_output in
// place of stdout, buffered as stdout is.
#include "backends/sdl/window_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>

namespace {

bool output_line_open = true;

// Writes of the program's standard output, passed on to descriptor 1 as
// they come, noting where the line stands.
ssize_t write_watched_output(void*, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(STDOUT_FILENO, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (const char c : std::string_view(data + done, static_cast<size_t>(n))) {
      if (c != '\a') output_line_open = c != '\n' && c != '\r';  // a beep shows nothing
    }
    done += static_cast<size_t>(n);
  }
  return done > 0 || size == 0 ? static_cast<ssize_t>(done) : -1;
}

}  // namespace

void watch_standard_output() {
  // A reader of standard output that has gone (a pipe closed) must not end
  // the window: the write fails, and the program goes on.
  signal(SIGPIPE, SIG_IGN);
  static constexpr cookie_io_functions_t functions{
      .read = nullptr, .write = write_watched_output, .seek = nullptr, .close = nullptr};
  std::fflush(stdout);
  std::FILE* watched = fopencookie(nullptr, "w", functions);
  if (watched == nullptr) return;
  setvbuf(watched, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
  stdout = watched;
  output_line_open = false;
}

bool standard_output_line_open() { return output_line_open; }
