// Output caught by pointing a descriptor at a temporary file for a while.
#include "tests/support/captured_output.h"

#include <unistd.h>

namespace {

// Points fd at file until it goes, also when the call throws.
class Redirection {
 public:
  Redirection(int fd, std::FILE* file) : fd_(fd), kept_(dup(fd)) {
    std::fflush(nullptr);
    if (kept_ >= 0) dup2(fileno(file), fd_);
  }
  Redirection(const Redirection&) = delete;
  Redirection& operator=(const Redirection&) = delete;
  ~Redirection() {
    std::fflush(nullptr);
    if (kept_ < 0) return;
    dup2(kept_, fd_);
    close(kept_);
  }
  bool active() const { return kept_ >= 0; }

 private:
  int fd_;
  int kept_;
};

}  // namespace

std::string output_of(int fd, const std::function<void()>& call) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return "(no temporary file to catch the output in)";
  {
    const Redirection redirection(fd, file);
    if (!redirection.active()) {
      std::fclose(file);
      return "(the output could not be caught)";
    }
    call();
  }
  return read_and_close(file);
}

std::string read_and_close(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char piece[4096];
  for (size_t n; (n = std::fread(piece, 1, sizeof piece, file)) > 0;) text.append(piece, n);
  std::fclose(file);
  return text;
}
