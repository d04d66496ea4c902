// Write beside, flush, rename over: the one way to change a file whole.
#include "sessions/session_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The file itself when path is a link to it, so that the link stays.
std::string real_path(const std::string& path) {
  char resolved[PATH_MAX] = {};
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int fail_with(int new_fd, const std::string& temporary) {
  const int reason = errno;
  close(new_fd);
  unlink(temporary.c_str());
  errno = reason;
  return -1;
}

}  // namespace

int replace_session_file(int fd, const std::string& path, const std::string& text) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return -1;
  const std::string target = real_path(path);
  std::string temporary = target + ".XXXXXX";
  const int new_fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (new_fd < 0) return -1;
  if (fchmod(new_fd, status.st_mode & 07777) != 0 || flock(new_fd, LOCK_EX | LOCK_NB) != 0 ||
      !write_all(new_fd, text) || fsync(new_fd) != 0) {
    return fail_with(new_fd, temporary);
  }
  const int flags = fcntl(new_fd, F_GETFL);
  if (flags < 0 || fcntl(new_fd, F_SETFL, flags | O_APPEND) != 0 ||
      rename(temporary.c_str(), target.c_str()) != 0) {
    return fail_with(new_fd, temporary);
  }
  // The new name on the disk too; a folder that cannot be flushed only
  // makes the rename less sure to outlive a crash.
  const int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  close(fd);
  return new_fd;
}
