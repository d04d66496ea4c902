// PrintScreen in the window: the screen as a PNG with a time-stamped name,
// each file created anew so that no picture ever replaces another.
#include "backends/sdl/window_snapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/user_folders.h"
#include "screen/png_writer.h"

namespace {

// More saves than anyone makes in one second.
constexpr int name_attempts = 1000;

SnapshotResult failure(const std::string& path, int error) {
  return {false, "Could not save the screen to " + path + ": " + std::strerror(error)};
}

}  // namespace

SnapshotResult save_screen_into(const std::string& folder, const std::string& program,
                                const std::tm& local_time) {
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local_time);
  const std::string base = (std::filesystem::path(folder) / (program + "-" + stamp)).string();
  std::string path;
  int fd = -1;
  for (int n = 1; n <= name_attempts; ++n) {
    path = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) return failure(path, errno);
  // From here on the file is this save's own, to remove if it fails.
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    unlink(path.c_str());
    return failure(path, error);
  }
  bool ok = write_screen_png_to(file);
  int error = errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(path.c_str());
    return failure(path, error != 0 ? error : EIO);
  }
  return {true, "Saved the screen to " + path};
}

SnapshotResult save_screen_snapshot(const std::string& program) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return save_screen_into(pictures_folder(), program, local);
}
