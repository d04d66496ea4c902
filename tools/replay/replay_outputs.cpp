// Opening replay's outputs: an existing file is opened without truncating it
// and a missing one is created, so that a refused run changes no file.
#include "tools/replay/replay_outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/written_file.h"
#include "tools/replay/replay_command_line.h"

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

// Removes the file that was written, if the path still names it: the name
// may have been given to another file meanwhile. Standard output stays,
// whatever file it is.
void remove_written(const ReplayOutput& output, const struct stat& written) {
  struct stat named {};
  if (!is_standard_output(output.path) && stat(output.path, &named) == 0 &&
      named.st_dev == written.st_dev && named.st_ino == written.st_ino) {
    unlink(output.path);
  }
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
  struct stat status {};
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
  struct stat written {};
  const bool regular = is_regular(output.file, written);
  // A write that failed during the run has left no reason that can be
  // trusted; the rest of the file, written now, fails for the same one (a
  // full disk stays full).
  const int reason = close_written_file(output.file);
  output.file = nullptr;
  if (reason == 0) return true;
  if (regular) remove_written(output, written);
  output.created = false;
  errno = reason;
  return false;
}

void discard_output(ReplayOutput& output) {
  if (output.file == nullptr) return;
  const int reason = errno;
  struct stat written {};
  const bool regular = is_regular(output.file, written);
  std::fclose(output.file);
  output.file = nullptr;
  if (regular) remove_written(output, written);
  output.created = false;
  errno = reason;
}

bool same_file(const ReplayOutput& a, const ReplayOutput& b) {
  struct stat sa {
  }, sb{};
  if (a.file == nullptr || b.file == nullptr) return false;
  return is_regular(a.file, sa) && is_regular(b.file, sb) && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string write_failure(const ReplayOutput& output, int error) {
  std::string where = "to standard output";
  if (!is_standard_output(output.path)) {
    std::error_code failed;
    const std::filesystem::path whole = std::filesystem::absolute(output.path, failed);
    where = failed ? output.path : whole.string();
  }
  return "cannot write " + where + ": " + std::strerror(error);
}
