// The history file under the XDG state folder, made and replaced safely.
#include "evolve/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name
#include <cstdio>

#include "common/written_file.h"

namespace {

// Built from the process ID, so begin_history_save and end_history_save arrive at the same name
// without passing it along, provided both run in the same process.
std::string temporary_name() {
  return std::string(history_file_name) + "." + std::to_string(getpid());  // one per session
}

}  // namespace

std::FILE* open_history_for_reading(int folder) {
  // Opened without waiting: a FIFO in its place would hold the prompt up.
  const int fd = openat(folder, history_file_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  // The check is made on the open descriptor, not the path, so it holds for the very file that is
  // read even if the name is replaced meanwhile.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    std::fprintf(stderr, "%s: ignored the history file %s/%s (not a regular file)\n",
                 program_invocation_short_name, state_folder().c_str(), history_file_name);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "r");
  // fdopen takes over the descriptor only when it succeeds; on failure it must be closed here.
  if (file == nullptr) close(fd);
  return file;
}

std::FILE* begin_history_save(int folder) {
  const std::string name = temporary_name();
  const int fd =
      openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    close(fd);
    unlinkat(folder, name.c_str(), 0);
  }
  return file;
}

bool end_history_save(int folder, std::FILE* file) {
  const std::string name = temporary_name();
  // The rename comes only after a successful close, so a file whose last writes failed never
  // replaces the old history.
  if (close_written_file(file) == 0 &&
      renameat(folder, name.c_str(), folder, history_file_name) == 0)
    return true;
  unlinkat(folder, name.c_str(), 0);
  return false;
}
