// The temporary file beside the output and its rename.
#include "tools/render/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Tries a few names in case another run has one at the same moment.
constexpr int name_attempts = 100;

// ".NAME.PID-N.tmp" in the folder of path: hidden, and unlike any output.
std::string temp_name(const std::string& path, int attempt) {
  // The slash stays with the folder: "out/fern.png" in process 42 gives "out/.fern.png.42-0.tmp"
  // at attempt 0. Sharing the folder keeps the later rename within one directory.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + base + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) +
         ".tmp";
}

}  // namespace

bool open_output_file(const std::string& path, OutputFile& output) {
  struct stat status {};
  // Checked first because a folder would otherwise be noticed only at the rename, after all the
  // work of writing.
  if (path.empty() || path.back() == '/' ||
      (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
    errno = EISDIR;
    return false;
  }
  output.path = path;
  for (int attempt = 0; attempt < name_attempts; ++attempt) {
    const std::string temp = temp_name(path, attempt);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another attempt; any other error ends the search with its
    // errno.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    output.file = fdopen(fd, "wb");
    if (output.file == nullptr) {
      // close and unlink may overwrite errno, so the reason fdopen failed is saved around them.
      const int reason = errno;
      close(fd);
      unlink(temp.c_str());
      errno = reason;
      return false;
    }
    output.temp_path = temp;
    return true;
  }
  errno = EEXIST;
  return false;
}

bool commit_output_file(OutputFile& output) {
  if (output.file == nullptr) return false;
  // Cleared so that an old error is not reported: if only the stream's error flag is set, reason
  // stays 0 and becomes EIO below.
  errno = 0;
  bool ok = std::fflush(output.file) == 0 && !std::ferror(output.file);
  int reason = errno;
  // A file system may report a failed write only when the file is closed.
  if (std::fclose(output.file) != 0 && ok) {
    // The first failure is the one reported, so a close error counts only after a good flush.
    ok = false;
    reason = errno;
  }
  // fclose ends the stream even when it fails; null keeps discard_output_file from closing it
  // twice.
  output.file = nullptr;
  if (ok && std::rename(output.temp_path.c_str(), output.path.c_str()) != 0) {
    ok = false;
    reason = errno;
  }
  if (!ok) {
    unlink(output.temp_path.c_str());
    errno = reason != 0 ? reason : EIO;
    return false;
  }
  // With no temporary name left, a later discard removes nothing.
  output.temp_path.clear();
  return true;
}

void discard_output_file(OutputFile& output) {
  const int reason = errno;
  if (output.file != nullptr) std::fclose(output.file);
  output.file = nullptr;
  if (!output.temp_path.empty()) unlink(output.temp_path.c_str());
  output.temp_path.clear();
  errno = reason;
}

std::string output_failure(const std::string& path, int error) {
  std::error_code failed;
  // If the absolute path cannot be found, the message falls back to the path as given.
  const std::filesystem::path whole = std::filesystem::absolute(path, failed);
  return "cannot write " + (failed ? path : whole.string()) + ": " + std::strerror(error);
}
