// Flush, look for an earlier failed write, close.
#include "common/written_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Tries a few names in case another run has one at the same moment.
constexpr int name_attempts = 100;

// ".NAME.PID-N.tmp" in the folder of path: hidden, and unlike any output.
std::string temp_name(const std::string& path, int attempt) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + base + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) +
         ".tmp";
}

}  // namespace

int close_written_file(std::FILE* file) {
  errno = 0;
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  int reason = errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  if (ok) return 0;
  return reason != 0 ? reason : EIO;
}

int create_file_beside(const std::string& path, std::string* temp_path) {
  for (int attempt = 0; attempt < name_attempts; ++attempt) {
    const std::string temp = temp_name(path, attempt);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0) *temp_path = temp;
    return fd;
  }
  errno = EEXIST;
  return -1;
}
