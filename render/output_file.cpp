// The temporary file beside the output and its rename.
#include "render/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/written_file.h"

// Keeps an existing output file untouched until its replacement is complete. open_output_file
// settles the destination and opens a stream; the caller writes to output.file and ends with
// commit_output_file or discard_output_file. An empty temp_path marks standard output, which has
// nothing to rename or unlink. Failures to open come back as a message, those of a commit through
// errno.
std::string open_output_file(const std::string& path, const FileIdentity& design_file,
                             OutputFile& output) {
  if (path == "-") {
    // Written as it comes: there is no file to put in place.
    const int fd = dup(STDOUT_FILENO);
    output.path = path;
    // Wraps the duplicate, so that closing the stream later leaves STDOUT_FILENO open.
    output.file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (output.file != nullptr) return "";
    const int reason = errno;
    if (fd >= 0) close(fd);
    return output_failure(path, reason);
  }
  if (path.empty() || path.back() == '/') return output_failure(path, EISDIR);
  std::string target = path;
  struct stat status {};
  // A rename onto a link would replace the link itself, so the file it leads to becomes the
  // target; a link to nothing fails in canonical.
  if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    std::error_code failed;
    target = std::filesystem::canonical(path, failed).string();
    if (failed) return output_failure(path, failed.value());
  }
  if (stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return output_failure(path, EISDIR);
    if (!S_ISREG(status.st_mode)) return output_failure(path, "it is not a regular file");
    // Device and inode together identify a file, so another path or a hard link to the design is
    // caught too.
    if (status.st_dev == design_file.device && status.st_ino == design_file.inode) {
      return output_failure(path, "it is the design file being read");
    }
  }
  output.path = target;
  std::string temp;
  const int fd = create_file_beside(target, &temp);
  if (fd < 0) return output_failure(path, errno);
  output.file = fdopen(fd, "wb");
  if (output.file == nullptr) {
    // Saved first, as close and unlink may overwrite errno.
    const int reason = errno;
    close(fd);
    unlink(temp.c_str());
    return output_failure(path, reason);
  }
  output.temp_path = temp;
  return "";
}

bool commit_output_file(OutputFile& output) {
  if (output.file == nullptr) return false;
  int reason = close_written_file(output.file);
  output.file = nullptr;
  if (output.temp_path.empty()) {  // standard output
    errno = reason;
    return reason == 0;
  }
  if (reason == 0 && std::rename(output.temp_path.c_str(), output.path.c_str()) != 0) {
    reason = errno != 0 ? errno : EIO;
  }
  if (reason != 0) {
    unlink(output.temp_path.c_str());
    errno = reason;
    return false;
  }
  // Emptied so that a later discard_output_file removes nothing.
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

std::string output_failure(const std::string& path, const std::string& reason) {
  if (path == "-") return "cannot write to standard output: " + reason;
  std::error_code failed;
  const std::filesystem::path whole = std::filesystem::absolute(path, failed);
  // When the absolute path cannot be worked out, the path is shown as given.
  return "cannot write " + (failed ? path : whole.string()) + ": " + reason;
}

std::string output_failure(const std::string& path, int error) {
  return output_failure(path, std::string(std::strerror(error)));
}
