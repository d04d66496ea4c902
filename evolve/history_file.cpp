// The history file under the XDG state folder, made and replaced safely.
#include "evolve/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool is_absolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string temporary_name() {
  return std::string(history_file_name) + "." + std::to_string(getpid());  // one per session
}

}  // namespace

std::string history_folder_of(const char* xdg_state_home, const char* home) {
  if (is_absolute(xdg_state_home)) return std::string(xdg_state_home) + "/arboria";
  if (is_absolute(home)) return std::string(home) + "/.local/state/arboria";
  return "";
}

int open_history_folder(const std::string& folder) {
  if (folder.empty()) return -1;
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    if (slash == std::string::npos) break;
  }
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  if (fstat(fd, &status) != 0 || status.st_uid != geteuid()) {
    close(fd);  // another user's folder: its history is not ours to read or replace
    return -1;
  }
  return fd;
}

std::FILE* open_history_for_reading(int folder) {
  const int fd = openat(folder, history_file_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "r");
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
  const bool written = std::fflush(file) == 0 && !std::ferror(file);
  const bool closed = std::fclose(file) == 0;
  if (written && closed && renameat(folder, name.c_str(), folder, history_file_name) == 0)
    return true;
  unlinkat(folder, name.c_str(), 0);
  return false;
}
