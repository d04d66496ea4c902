// Opening replay's outputs: an existing file is opened without truncating it
// and a missing one is created, so that a refused run changes no file.
#include "tools/replay_outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/replay_command_line.h"

namespace {

// The file exists when it opens without O_CREAT; only then may it be made,
// exclusively, so that a file made meanwhile by someone else is not taken
// for our own.
int open_descriptor(const char* path, bool& created) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    const int made = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (made >= 0 || errno != EEXIST) {
      created = made >= 0;
      return made;
    }
  }
  errno = EEXIST;
  return -1;
}

bool is_regular(std::FILE* file, struct stat& status) {
  return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool open_output(ReplayOutput& output) {
  if (output.path == nullptr) return true;
  const int fd = is_standard_output(output.path) ? dup(STDOUT_FILENO)
                                                 : open_descriptor(output.path, output.created);
  if (fd < 0) return false;
  output.file = fdopen(fd, "w");
  if (output.file != nullptr) return true;
  const int reason = errno;
  close(fd);
  if (output.created) unlink(output.path);
  output.created = false;
  errno = reason;
  return false;
}

bool start_output(ReplayOutput& output) {
  struct stat status{};
  if (output.file == nullptr || !is_regular(output.file, status)) return true;
  return status.st_size == 0 || ftruncate(fileno(output.file), 0) == 0;
}

void abandon_output(ReplayOutput& output) {
  if (output.file != nullptr) std::fclose(output.file);
  if (output.created) unlink(output.path);
  output.file = nullptr;
  output.created = false;
}

bool close_output(ReplayOutput& output) {
  if (output.file == nullptr) return true;
  bool ok = std::fflush(output.file) == 0 && !std::ferror(output.file);
  int reason = errno;  // of the failed write, if one failed
  if (std::fclose(output.file) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  output.file = nullptr;
  errno = reason;
  return ok;
}

bool same_file(const ReplayOutput& a, const ReplayOutput& b) {
  struct stat sa{}, sb{};
  if (a.file == nullptr || b.file == nullptr) return false;
  return is_regular(a.file, sa) && is_regular(b.file, sb) && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string write_failure(const ReplayOutput& output) {
  const std::string where = is_standard_output(output.path) ? "to standard output" : output.path;
  return "cannot write " + where + ": " + std::strerror(errno);
}
