// Reading the design file: a folder or a file past the size limit (such as
// /dev/zero) is refused rather than read without end.
#include "ifs/design_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

// Larger than any design file: one beyond it is refused unread.
constexpr size_t file_limit = size_t{64} * 1024 * 1024;

std::string read_whole(int fd, std::string& text) {
  char piece[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) return "";
    text.append(piece, static_cast<size_t>(n));
    if (text.size() > file_limit) return "larger than 64 MiB";
  }
}

}  // namespace

std::string read_design_file(const char* path, DesignFile& file) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  std::string reason;
  if (fstat(fd, &status) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    reason = std::strerror(EISDIR);
  } else {
    file.identity = {status.st_dev, status.st_ino};
    try {
      reason = read_whole(fd, file.text);
    } catch (const std::bad_alloc&) {
      reason = "not enough memory to read it";
    }
  }
  close(fd);
  return reason;
}
