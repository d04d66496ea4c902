// The state and configuration folders, found from the environment; the
// state folder created private.
#include "common/user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool is_absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string state_folder_of(const char* xdg_state_home, const char* home) {
  // An unset, empty or relative value fails is_absolute, so it falls through to HOME.
  if (is_absolute(xdg_state_home)) return std::string(xdg_state_home) + "/arboria";
  if (is_absolute(home)) return std::string(home) + "/.local/state/arboria";
  return "";
}

std::string state_folder() {
  return state_folder_of(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

int open_private_folder(const std::string& folder) {
  if (folder.empty()) {
    errno = ENOENT;
    return -1;
  }
  // The search starts at 1 to skip the leading slash, which would otherwise give mkdir an empty
  // name. For "/a/b" the passes make "/a", then "/a/b", since substr with npos takes the whole
  // path.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // EEXIST also covers a plain file of that name; O_DIRECTORY in the open below refuses one at
    // the end of the path.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    if (slash == std::string::npos) break;
  }
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  if (fstat(fd, &status) != 0 || status.st_uid != geteuid()) {
    close(fd);  // another user's folder: what is in it is not ours to read or replace
    // Set after close, which may change errno itself.
    errno = EACCES;
    return -1;
  }
  return fd;
}

std::string user_config_folder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config";
  return "";
}
