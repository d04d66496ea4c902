// Session files on disk: made exclusively, read whole and checked before a
// key is typed, locked while recorded into, appended one key a write.
#include "sessions/session_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>  // program_invocation_short_name
#include <climits>
#include <csignal>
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
// What recording keeps free below the limit for the quit line.
constexpr int64_t quit_line_room = 64;
constexpr char name_prefix[] = "session-";
constexpr char name_suffix[] = ".keys";

void say(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
}

int refuse(const std::string& what) {
  say(what);
  return command_line_status;
}

bool all_digits(std::string_view text, size_t count) {
  return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// Only a name of the form create_session_file gives: session-YYYYMMDD-HHMMSS,
// perhaps -2 to -999, then .keys. A file the user named otherwise is theirs.
bool is_session_name(const char* name) {
  std::string_view n(name);
  if (!n.starts_with(name_prefix) || !n.ends_with(name_suffix)) return false;
  n.remove_prefix(std::strlen(name_prefix));
  n.remove_suffix(std::strlen(name_suffix));
  if (n.size() < 15 || !all_digits(n.substr(0, 8), 8) || n[8] != '-' ||
      !all_digits(n.substr(9, 6), 6)) {
    return false;
  }
  const std::string_view count = n.substr(15);
  if (count.empty()) return true;
  return count.size() >= 2 && count.size() <= 4 && count[0] == '-' && count[1] != '0' &&
         all_digits(count.substr(1), count.size() - 1) && count != "-1";
}

// A new session that holds no key yet, removed should the program end
// through exit or a signal before it does: a session without a key would
// hide the design before it from --resume.
char pending_path[PATH_MAX] = {};
volatile sig_atomic_t session_pending = 0;

void remove_pending_session() {
  if (session_pending == 0) return;
  session_pending = 0;
  unlink(pending_path);
}

// Only what a signal handler may do: unlink, then the signal's own end.
void on_ending_signal(int number) {
  remove_pending_session();
  raise(number);  // the handler was reset: the default action ends the program
}

void watch_pending_session(const std::string& path) {
  if (path.size() >= sizeof pending_path) return;
  std::memcpy(pending_path, path.c_str(), path.size() + 1);
  session_pending = 1;
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(remove_pending_session);
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  // (SIGPIPE is not among them: the window backend ignores it.)
  for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                           SIGXFSZ, SIGVTALRM, SIGPROF}) {
    struct sigaction before {};
    // One that is ignored or already handled stays as it is.
    if (sigaction(number, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
    sigaction(number, &action, nullptr);
  }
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

// The newest kept_sessions stay, and so does every older one that a
// running designer records into (it holds the lock).
void prune_sessions(int folder) {
  const std::vector<SessionEntry> entries = list_sessions(folder);
  for (size_t i = kept_sessions; i < entries.size(); ++i) {
    const int fd =
        openat(folder, entries[i].name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlinkat(folder, entries[i].name.c_str(), 0);
    close(fd);
  }
}

void prune_sessions_beside(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return;
  const int folder =
      open(path.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  prune_sessions(folder);
  close(folder);
}

bool is_link(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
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
void open_new_session(const SessionKind& kind, const std::string& design_lines,
                      OpenSession* session) {
  const std::string folder_path = sessions_folder();
  const int folder = open_private_folder(folder_path);
  if (folder < 0) {
    const std::string reason = !folder_path.empty() && is_link(folder_path)
                                   ? "it is a symbolic link, and links are not followed"
                                   : std::strerror(errno);
    say("this session is not kept: cannot use " +
        (folder_path.empty() ? std::string("a state folder (HOME is not set)") : folder_path) +
        ": " + reason);
    return;
  }
  std::string name;
  const int fd = create_session_file(folder, &name);
  const std::string path = folder_path + "/" + name;
  // Locked as a continued session is, so that --resume elsewhere keeps off it.
  const std::string first_lines = std::string(kind.header) + "\n" + design_lines;
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || !write_all(fd, first_lines)) {
    say("this session is not kept: cannot write " + path + ": " + std::strerror(errno));
    if (fd >= 0) {
      close(fd);
      unlinkat(folder, name.c_str(), 0);
    }
    close(folder);
    return;
  }
  close(folder);
  session->fd = fd;
  session->path = path;
  session->created = true;
  session->length = static_cast<int64_t>(first_lines.size());
  session->prune_pending = true;
  take_session_design_lines(design_lines, session->design_text);
  watch_pending_session(path);
}

// Reads and checks an open session file and makes it ready to record into.
// A file this run made (created) goes again when it is refused.
std::optional<int> continue_session(int fd, const std::string& path, const SessionKind& kind,
                                    OpenSession* session, bool created = false,
                                    const std::string& design_lines = "") {
  const auto give_up = [&](const std::string& what) {
    close(fd);
    if (created) unlink(path.c_str());
    return refuse(what);
  };
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    return give_up("cannot resume " + path + ": not a regular file");
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    return give_up("cannot resume " + path + ": another " + std::string(kind.recorder) +
                   " is recording into it");
  }
  std::string text;
  if (!read_all(fd, text)) {
    const int reason = errno;
    return give_up("cannot read " + path + ": " +
                   (reason == EFBIG ? "larger than 64 MiB" : std::strerror(reason)));
  }
  SessionText contents;
  std::string error;
  if (!read_session_text(text, kind, contents, error)) return give_up(path + ": " + error);
  if (!design_lines.empty() && contents.kept_length > 0) {
    return give_up("cannot start " + path + " from a design: it already holds a session");
  }
  const std::string first_lines = std::string(kind.header) + "\n" + design_lines;
  // Only now is the file changed: the key that quit goes, or a line cut
  // short, or a new file gets its first line.
  const bool ready = contents.kept_length < text.size()
                         ? ftruncate(fd, static_cast<off_t>(contents.kept_length)) == 0
                         : true;
  const int flags = fcntl(fd, F_GETFL);
  if (!ready || flags < 0 || fcntl(fd, F_SETFL, flags | O_APPEND) != 0 ||
      (contents.kept_length == 0 && !write_all(fd, first_lines))) {
    const int reason = errno;
    // No first line cut short is left behind (a file made now goes whole).
    const bool emptied = created || contents.kept_length > 0 || ftruncate(fd, 0) == 0;
    static_cast<void>(emptied);
    return give_up("cannot record into " + path + ": " + std::strerror(reason));
  }
  if (contents.cut_line != 0) {
    say(path + ": line " + std::to_string(contents.cut_line) +
        " is cut short (it has no line end): left out");
  }
  session->fd = fd;
  session->path = path;
  session->keys = std::move(contents.keys);
  session->design_text = std::move(contents.design_text);
  if (contents.kept_length == 0) take_session_design_lines(design_lines, session->design_text);
  session->length = contents.kept_length > 0 ? static_cast<int64_t>(contents.kept_length)
                                             : static_cast<int64_t>(first_lines.size());
  return std::nullopt;
}

// True when the session file holds a key: a run that took none left only
// its first line.
bool holds_a_key(int folder, const std::string& name, const SessionKind& kind) {
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;  // resuming it says why it cannot be
  std::string text;
  const bool read = read_all(fd, text);
  close(fd);
  SessionText contents;
  std::string error;
  if (!read || !read_session_text(text, kind, contents, error))
    return true;  // refused, and said why
  return !contents.keys.empty() || contents.ended_with_quit || !contents.design_text.empty();
}

std::optional<int> resume_named(const std::string& name, const SessionKind& kind,
                                OpenSession* session) {
  const std::string folder_path = sessions_folder();
  const std::string path = folder_path + "/" + name;
  if (folder_path.empty() || name.find('/') != std::string::npos) {
    return refuse("cannot resume " + name + ": no session of the sessions folder");
  }
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return refuse("cannot resume " + path + ": " + std::strerror(errno));
  return continue_session(fd, path, kind, session);
}

std::optional<int> resume_latest(const SessionKind& kind, OpenSession* session) {
  const std::string folder_path = sessions_folder();
  const int folder =
      folder_path.empty() ? -1 : open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::vector<SessionEntry> entries =
      folder < 0 ? std::vector<SessionEntry>{} : list_sessions(folder);
  // The newest that holds a key: one without is no design.
  const auto with_key = std::find_if(entries.begin(), entries.end(), [&](const SessionEntry& e) {
    return holds_a_key(folder, e.name, kind);
  });
  if (with_key == entries.end()) {
    if (folder >= 0) close(folder);
    return refuse(
        "no session to resume in " +
        (folder_path.empty() ? std::string("the state folder (HOME is not set)") : folder_path));
  }
  const std::string path = folder_path + "/" + with_key->name;
  const int fd = openat(folder, with_key->name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  const int reason = errno;
  close(folder);
  if (fd < 0) return refuse("cannot resume " + path + ": " + std::strerror(reason));
  return continue_session(fd, path, kind, session);
}

// The file itself when path is a link to it, so that the link stays.
std::string real_path(const std::string& path) {
  char resolved[PATH_MAX] = {};
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int fail_with(int new_fd, const std::string& temporary) {
  const int reason = errno;
  close(new_fd);
  unlink(temporary.c_str());
  errno = reason;
  return -1;
}

}  // namespace

std::string sessions_folder() {
  const std::string state = state_folder();
  return state.empty() ? "" : state + "/sessions";
}

std::optional<int> open_session(const SessionRequest& request, OpenSession* session) {
  *session = OpenSession{};
  session->kind = request.kind;
  switch (request.mode) {
    case SessionRequest::Mode::none:
      return std::nullopt;
    case SessionRequest::Mode::new_session:
      open_new_session(request.kind, request.design_lines, session);
      return std::nullopt;
    case SessionRequest::Mode::resume_latest:
      return resume_latest(request.kind, session);
    case SessionRequest::Mode::resume_named:
      return resume_named(request.path, request.kind, session);
    case SessionRequest::Mode::file: {
      bool created = false;
      int fd = open(request.path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) {
        fd = open(request.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        created = fd >= 0;
      }
      if (fd < 0) return refuse("cannot open " + request.path + ": " + std::strerror(errno));
      return continue_session(fd, request.path, request.kind, session, created,
                              request.design_lines);
    }
  }
  return std::nullopt;
}

bool record_session_line(OpenSession& session, const std::string& line) {
  if (session.fd < 0) return false;
  // Keys stop short of the limit by the quit line, which may still follow.
  const bool quit = line == std::string(session_quit_line) + "\n";
  const int64_t room = session_size_limit - (quit ? 0 : quit_line_room);
  std::string reason;
  if (session.length + static_cast<int64_t>(line.size()) > room) {
    reason = "the session has reached 64 MiB, the most it can hold";
    say("the session is no longer recorded: " + session.path +
        " has reached 64 MiB, the most a session can hold");
  } else if (!write_all(session.fd, line)) {
    reason = std::strerror(errno);
    // Whole lines only: a part written goes, so that the file reads back.
    if (ftruncate(session.fd, static_cast<off_t>(session.length)) != 0) {
      reason += " (and a part of a line is left at its end)";
    }
    say("the session is no longer recorded: cannot write " + session.path + ": " + reason);
  }
  if (!reason.empty()) {
    session.stopped_because = reason;
    close(session.fd);
    session.fd = -1;
    return false;
  }
  session.length += static_cast<int64_t>(line.size());
  session_pending = 0;  // it holds a key now
  if (session.prune_pending) {
    session.prune_pending = false;
    prune_sessions_beside(session.path);
  }
  return true;
}

int replace_session_file(int fd, const std::string& path, const std::string& text) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return -1;
  const std::string target = real_path(path);
  std::string temporary = target + ".XXXXXX";
  const int new_fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (new_fd < 0) return -1;
  if (fchmod(new_fd, status.st_mode & 07777) != 0 || flock(new_fd, LOCK_EX | LOCK_NB) != 0 ||
      !write_all(new_fd, text) || fsync(new_fd) != 0) {
    return fail_with(new_fd, temporary);
  }
  const int flags = fcntl(new_fd, F_GETFL);
  if (flags < 0 || fcntl(new_fd, F_SETFL, flags | O_APPEND) != 0 ||
      rename(temporary.c_str(), target.c_str()) != 0) {
    return fail_with(new_fd, temporary);
  }
  // The new name on the disk too; a folder that cannot be flushed only
  // makes the rename less sure to outlive a crash.
  const int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  close(fd);
  return new_fd;
}

std::vector<StoredSession> stored_sessions(const SessionKind& kind) {
  std::vector<StoredSession> sessions;
  const std::string folder_path = sessions_folder();
  const int folder =
      folder_path.empty() ? -1 : open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return sessions;
  for (const SessionEntry& entry : list_sessions(folder)) {
    StoredSession stored;
    stored.name = entry.name;
    stored.changed = entry.changed.tv_sec;
    const int fd =
        openat(folder, entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    std::string text;
    if (fd < 0 || !read_all(fd, text)) {
      stored.problem = errno == EFBIG ? "larger than 64 MiB" : std::strerror(errno);
    } else {
      stored.in_use = flock(fd, LOCK_SH | LOCK_NB) != 0;
      SessionText contents;
      std::string error;
      if (read_session_text(text, kind, contents, error)) {
        stored.keys = std::move(contents.keys);
        stored.design_text = std::move(contents.design_text);
      } else {
        stored.problem = error;
      }
    }
    if (fd >= 0) close(fd);
    sessions.push_back(std::move(stored));
  }
  close(folder);
  return sessions;
}

bool replace_session_keys(OpenSession& session, const std::string& keys_text) {
  if (session.fd < 0) return true;  // nothing is recorded
  const std::string text = std::string(session.kind.header) + "\n" +
                           session_design_lines(session.design_text) + keys_text;
  if (static_cast<int64_t>(text.size()) > session_size_limit - quit_line_room) {
    say("cannot rewrite " + session.path + ": it would pass 64 MiB, the most it can hold");
    return false;
  }
  const int fd = replace_session_file(session.fd, session.path, text);
  if (fd < 0) {
    say("cannot rewrite " + session.path + ": " + std::strerror(errno));
    return false;
  }
  session.fd = fd;
  session.length = static_cast<int64_t>(text.size());
  return true;
}

void close_session(OpenSession& session, bool anything_recorded) {
  if (session.created && !anything_recorded && !session.path.empty()) {
    unlink(session.path.c_str());
  }
  session_pending = 0;
  session.created = false;
  if (session.fd < 0) return;
  close(session.fd);
  session.fd = -1;
}
