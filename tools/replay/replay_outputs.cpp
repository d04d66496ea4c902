// Opening replay's outputs: an existing file is opened without truncating it
// and a missing one is created, so that a refused run changes no file; a
// regular file's new contents go to a temporary file beside it.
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

bool is_regular(int fd, struct stat& status) {
  return fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The descriptor that stands for the output's file, -1 when none is open.
int file_descriptor(const ReplayOutput& output) {
  if (output.named >= 0) return output.named;
  return output.file != nullptr ? fileno(output.file) : -1;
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

// Lets go of the named file; one this run created goes, as it holds nothing.
void release_named(ReplayOutput& output) {
  if (output.named < 0) return;
  struct stat status {};
  if (output.created && fstat(output.named, &status) == 0) remove_written(output, status);
  close(output.named);
  output.named = -1;
}

void remove_temp(ReplayOutput& output) {
  if (!output.temp_path.empty()) unlink(output.temp_path.c_str());
  output.temp_path.clear();
}

}  // namespace

bool open_output(ReplayOutput& output) {
  if (output.path == nullptr) return true;
  const int fd = is_standard_output(output.path) ? dup(STDOUT_FILENO)
                                                 : open_descriptor(output.path, output.created);
  if (fd < 0) return false;
  struct stat status {};
  if (!is_standard_output(output.path) && is_regular(fd, status)) {
    output.named = fd;
    return true;
  }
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
  if (output.named < 0) return true;
  std::error_code failed;
  output.final_path = std::filesystem::canonical(output.path, failed).string();
  if (failed) {
    errno = failed.value();
    return false;
  }
  struct stat status {};
  if (fstat(output.named, &status) != 0) return false;
  const int fd = create_file_beside(output.final_path, &output.temp_path);
  if (fd < 0) return false;
  // The new file keeps the old one's permissions.
  if (!output.created) fchmod(fd, status.st_mode & 07777);
  output.file = fdopen(fd, "w");
  if (output.file != nullptr) return true;
  const int reason = errno;
  close(fd);
  remove_temp(output);
  errno = reason;
  return false;
}

void abandon_output(ReplayOutput& output) {
  if (output.file != nullptr) std::fclose(output.file);
  output.file = nullptr;
  remove_temp(output);
  if (output.named < 0 && output.created) unlink(output.path);
  release_named(output);
  output.created = false;
}

bool close_output(ReplayOutput& output) {
  if (output.file == nullptr) return true;
  struct stat written {};
  const bool direct = output.named < 0;
  const bool regular = direct && is_regular(fileno(output.file), written);
  // A write that failed during the run has left no reason that can be
  // trusted; the rest of the file, written now, fails for the same one (a
  // full disk stays full).
  int reason = close_written_file(output.file);
  output.file = nullptr;
  if (!direct && reason == 0 &&
      std::rename(output.temp_path.c_str(), output.final_path.c_str()) != 0) {
    reason = errno != 0 ? errno : EIO;
  }
  if (reason == 0) {
    output.temp_path.clear();
    output.created = false;  // the name is the new file's now
    release_named(output);
    return true;
  }
  remove_temp(output);
  release_named(output);
  if (regular) remove_written(output, written);
  output.created = false;
  errno = reason;
  return false;
}

void discard_output(ReplayOutput& output) {
  if (output.file == nullptr) return;
  const int reason = errno;
  struct stat written {};
  const bool regular = output.named < 0 && is_regular(fileno(output.file), written);
  std::fclose(output.file);
  output.file = nullptr;
  remove_temp(output);
  release_named(output);
  if (regular) remove_written(output, written);
  output.created = false;
  errno = reason;
}

bool same_file(const ReplayOutput& a, const ReplayOutput& b) {
  struct stat sa {
  }, sb{};
  return is_regular(file_descriptor(a), sa) && is_regular(file_descriptor(b), sb) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool is_file(const ReplayOutput& output, const struct stat& status) {
  struct stat own {};
  const int fd = file_descriptor(output);
  return fd >= 0 && fstat(fd, &own) == 0 && own.st_dev == status.st_dev &&
         own.st_ino == status.st_ino;
}

std::string write_failure(const ReplayOutput& output, int error) {
  return write_failure(output, std::string(std::strerror(error)));
}

std::string write_failure(const ReplayOutput& output, const std::string& reason) {
  std::string where = "to standard output";
  if (!is_standard_output(output.path)) {
    std::error_code failed;
    const std::filesystem::path whole = std::filesystem::absolute(output.path, failed);
    where = failed ? output.path : whole.string();
  }
  return "cannot write " + where + ": " + reason;
}
