// Flush, look for an earlier failed write, close.
#include "common/written_file.h"

#include <cerrno>

int close_written_file(std::FILE* file) {
  errno = 0;
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  int reason = errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  if (ok) return 0;
  return reason != 0 ? reason : EIO;
}
