// Session files on disk: made exclusively, read whole and checked before a
// key is typed, locked while recorded into, appended one key a write.
#include "sessions/session_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "common/command_line.h"  // command_line_status
#include "common/user_folders.h"
#include "sessions/session_file.h"

namespace {

// Larger than the longest session a person could type.
constexpr off_t session_size_limit = off_t{64} * 1024 * 1024;
constexpr char name_prefix[] = "session-";
constexpr char name_suffix[] = ".keys";

void say(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
}

int refuse(const std::string& what) {
  say(what);
  return command_line_status;
}

bool is_session_name(const char* name) {
  const std::string_view n(name);
  return n.size() > std::strlen(name_prefix) + std::strlen(name_suffix) &&
         n.starts_with(name_prefix) && n.ends_with(name_suffix);
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The whole file, or false with errno (EFBIG past the limit).
bool read_all(int fd, std::string& text) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  if (status.st_size > session_size_limit) {
    errno = EFBIG;
    return false;
  }
  text.clear();
  char piece[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(piece, static_cast<size_t>(n));
    if (static_cast<off_t>(text.size()) > session_size_limit) {
      errno = EFBIG;
      return false;
    }
  }
}

struct SessionEntry {
  std::string name;
  timespec changed{};
};

bool newer(const SessionEntry& a, const SessionEntry& b) {
  if (a.changed.tv_sec != b.changed.tv_sec) return a.changed.tv_sec > b.changed.tv_sec;
  if (a.changed.tv_nsec != b.changed.tv_nsec) return a.changed.tv_nsec > b.changed.tv_nsec;
  return a.name > b.name;
}

// The session files in the folder, newest first.
std::vector<SessionEntry> list_sessions(int folder) {
  std::vector<SessionEntry> entries;
  const int fd = dup(folder);
  if (fd < 0) return entries;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return entries;
  }
  rewinddir(dir);
  while (const dirent* entry = readdir(dir)) {
    if (!is_session_name(entry->d_name)) continue;
    struct stat status {};
    if (fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode)) continue;
    entries.push_back({entry->d_name, status.st_mtim});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), newer);
  return entries;
}

void prune_sessions(int folder) {
  const std::vector<SessionEntry> entries = list_sessions(folder);
  for (size_t i = kept_sessions; i < entries.size(); ++i) {
    unlinkat(folder, entries[i].name.c_str(), 0);
  }
}

// session-YYYYMMDD-HHMMSS.keys, or with -2, -3 ... when that is taken.
int create_session_file(int folder, std::string* name) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 1; n < 1000; ++n) {
    *name = std::string(name_prefix) + stamp + (n > 1 ? "-" + std::to_string(n) : "") + name_suffix;
    const int fd =
        openat(folder, name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A new session in the sessions folder; only reported when it cannot be.
void open_new_session(const SessionKind& kind, OpenSession* session) {
  const std::string folder_path = sessions_folder();
  const int folder = open_private_folder(folder_path);
  if (folder < 0) {
    say("this session is not kept: cannot use " +
        (folder_path.empty() ? std::string("a state folder (HOME is not set)") : folder_path) +
        ": " + std::strerror(errno));
    return;
  }
  std::string name;
  const int fd = create_session_file(folder, &name);
  const std::string path = folder_path + "/" + name;
  // Locked as a continued session is, so that --resume elsewhere keeps off it.
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      !write_all(fd, std::string(kind.header) + "\n")) {
    say("this session is not kept: cannot write " + path + ": " + std::strerror(errno));
    if (fd >= 0) {
      close(fd);
      unlinkat(folder, name.c_str(), 0);
    }
    close(folder);
    return;
  }
  prune_sessions(folder);
  close(folder);
  session->fd = fd;
  session->path = path;
  session->created = true;
}

// Reads and checks an open session file and makes it ready to record into.
std::optional<int> continue_session(int fd, const std::string& path, const SessionKind& kind,
                                    OpenSession* session) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return refuse("cannot resume " + path + ": not a regular file");
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return refuse("cannot resume " + path + ": another " + std::string(kind.recorder) +
                  " is recording into it");
  }
  std::string text;
  if (!read_all(fd, text)) {
    const int reason = errno;
    close(fd);
    return refuse("cannot read " + path + ": " +
                  (reason == EFBIG ? "larger than 64 MiB" : std::strerror(reason)));
  }
  SessionText contents;
  std::string error;
  if (!read_session_text(text, kind, contents, error)) {
    close(fd);
    return refuse(path + ": " + error);
  }
  // Only now is the file changed: the key that quit goes, or a new file
  // gets its first line.
  const bool ready = contents.kept_length < text.size()
                         ? ftruncate(fd, static_cast<off_t>(contents.kept_length)) == 0
                         : true;
  const int flags = fcntl(fd, F_GETFL);
  if (!ready || flags < 0 || fcntl(fd, F_SETFL, flags | O_APPEND) != 0 ||
      (text.empty() && !write_all(fd, std::string(kind.header) + "\n"))) {
    const int reason = errno;
    close(fd);
    return refuse("cannot record into " + path + ": " + std::strerror(reason));
  }
  session->fd = fd;
  session->path = path;
  session->keys = std::move(contents.keys);
  return std::nullopt;
}

std::optional<int> resume_latest(const SessionKind& kind, OpenSession* session) {
  const std::string folder_path = sessions_folder();
  const int folder =
      folder_path.empty() ? -1 : open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::vector<SessionEntry> entries =
      folder < 0 ? std::vector<SessionEntry>{} : list_sessions(folder);
  if (entries.empty()) {
    if (folder >= 0) close(folder);
    return refuse(
        "no session to resume in " +
        (folder_path.empty() ? std::string("the state folder (HOME is not set)") : folder_path));
  }
  const std::string path = folder_path + "/" + entries.front().name;
  const int fd = openat(folder, entries.front().name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  const int reason = errno;
  close(folder);
  if (fd < 0) return refuse("cannot resume " + path + ": " + std::strerror(reason));
  return continue_session(fd, path, kind, session);
}

}  // namespace

std::string sessions_folder() {
  const std::string state = state_folder();
  return state.empty() ? "" : state + "/sessions";
}

std::optional<int> open_session(const SessionRequest& request, OpenSession* session) {
  *session = OpenSession{};
  switch (request.mode) {
    case SessionRequest::Mode::none:
      return std::nullopt;
    case SessionRequest::Mode::new_session:
      open_new_session(request.kind, session);
      return std::nullopt;
    case SessionRequest::Mode::resume_latest:
      return resume_latest(request.kind, session);
    case SessionRequest::Mode::file: {
      const int fd = open(request.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) return refuse("cannot open " + request.path + ": " + std::strerror(errno));
      return continue_session(fd, request.path, request.kind, session);
    }
  }
  return std::nullopt;
}

bool record_session_line(OpenSession& session, const std::string& line) {
  if (session.fd < 0) return false;
  if (write_all(session.fd, line)) return true;
  say("the session is no longer recorded: cannot write " + session.path + ": " +
      std::strerror(errno));
  close(session.fd);
  session.fd = -1;
  return false;
}

void close_session(OpenSession& session, bool anything_recorded) {
  if (session.fd < 0) return;
  if (session.created && !anything_recorded) unlink(session.path.c_str());
  close(session.fd);
  session.fd = -1;
}
