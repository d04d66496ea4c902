// The statistics rows of GO, kept in a buffer and written out whole.
#include "evolve/statistics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "evolve/messages.h"
#include "evolve/population.h"
#include "evolve/variables.h"

bool statistics_open = false;

namespace {

int statistics_fd = -1;
// Whole rows only, so that a session killed between two writes leaves no
// row cut in two.
char pending[1 << 16];
size_t pending_size = 0;

// Writes all of text; errno tells why when it returns false.
bool write_all(const char* text, size_t size) {
  while (size > 0) {
    const ssize_t written = write(statistics_fd, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

[[noreturn]] void write_failed() {
  const int error = errno;
  statistics_open = false;  // the exit writes nothing more
  fatal_because("cannot write statistics", error);
}

// On the way out of a fatal error or QUIT: what the current GO had done.
void write_pending_at_exit() {
  if (statistics_open && pending_size > 0) (void)write_all(pending, pending_size);
  pending_size = 0;
}

char* put(char* at, int32_t value) { return std::to_chars(at, at + 12, value).ptr; }

}  // namespace

const char* open_statistics(const char* path, uint16_t seed) {
  statistics_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (statistics_fd < 0) return std::strerror(errno);
  char head[64];
  const int size = std::snprintf(head, sizeof head, "# seed %u\n%s", seed, statistics_header);
  if (!write_all(head, static_cast<size_t>(size))) {
    const int error = errno;
    close(statistics_fd);
    statistics_fd = -1;
    return std::strerror(error);
  }
  statistics_open = true;
  std::atexit(write_pending_at_exit);
  return nullptr;
}

int format_statistics_row(const StatisticsRow& row, char* text) {
  // FIT / POP in thousandths, halves up: (2000 x FIT + POP) / (2 x POP).
  const int64_t count = row.count;
  const int64_t thousandths = (2000 * int64_t{row.total} + count) / (2 * count);
  char* at = put(text, row.generation);
  *at++ = ',';
  at = put(at, row.best);
  *at++ = ',';
  at = put(at, static_cast<int32_t>(thousandths / 1000));
  const auto fraction = static_cast<int32_t>(thousandths % 1000);
  at[0] = '.';
  at[1] = static_cast<char>('0' + fraction / 100);
  at[2] = static_cast<char>('0' + fraction / 10 % 10);
  at[3] = static_cast<char>('0' + fraction % 10);
  at += 4;
  *at++ = ',';
  at = put(at, row.worst);
  *at++ = ',';
  at = put(at, row.total);
  *at++ = ',';
  at = put(at, row.mutations);
  *at++ = '\n';
  return static_cast<int>(at - text);
}

void add_statistics_row() {
  if (pending_size + statistics_row_size > sizeof pending) flush_statistics();
  const StatisticsRow row{GEN, fitness_summary.best, fitness_summary.worst, FIT, POP, NMU};
  pending_size += static_cast<size_t>(format_statistics_row(row, pending + pending_size));
}

void flush_statistics() {
  if (pending_size > 0 && !write_all(pending, pending_size)) write_failed();
  pending_size = 0;
}
