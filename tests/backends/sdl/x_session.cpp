// Starting Xvfb, the programs under test and the X tools, with time limits.
#include "x_session.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

// Runs programs on a private X display and gives tests their output, exit status, windows and
// pixels. A Child pairs a forked process with the read end of a pipe. XServer::start brings up the
// display and has to succeed first, since the other calls reach the server through the display
// name it stores. Window searches, key presses and screenshots pass through XServer::run, which
// starts a tool as a Child, drains its output and then waits for it. Closing a window, reading a
// property and waiting for a window manager open a short Xlib connection per call instead.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait forever".
Milliseconds left_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? left : Milliseconds(0);
}

// This process's environment with the changes applied.
std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** e = environ; *e != nullptr; ++e) result.emplace_back(*e);
  for (const std::string& change : changes) {
    // The name keeps its '=', so that "HOME=/a" replaces HOME but leaves HOMEPATH alone. Each
    // change must therefore contain an '='.
    const std::string name = change.substr(0, change.find('=') + 1);
    // Erasing before adding lets a later change win over an earlier one of the same name. A bare
    // "NAME=" is no longer than its name, so it is erased and not put back.
    std::erase_if(result, [&](const std::string& e) { return e.starts_with(name); });
    if (change.size() > name.size()) result.push_back(change);
  }
  return result;
}

// The array exec expects, ended by a null pointer. It points into the strings themselves, which
// must outlive it and stay unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Exit code 3 gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

// The members hold their empty defaults by now, so the release() in the assignment finds nothing
// to kill or close.
Child::Child(Child&& other) noexcept { *this = std::move(other); }

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    release();
    // The source is left with no process and no descriptor, so its destructor cannot kill the
    // program that has just moved here.
    pid_ = std::exchange(other.pid_, -1);
    out_fd_ = std::exchange(other.out_fd_, -1);
    status_ = std::exchange(other.status_, std::nullopt);
    output_ = std::move(other.output_);
  }
  return *this;
}

Child::~Child() { release(); }

void Child::release() {
  // A known status means wait() has already reaped the process, and the system may have given its
  // pid to another one. Otherwise the waitpid after the kill keeps a zombie from staying behind.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
  pid_ = -1;
  out_fd_ = -1;
}

Child Child::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& folder, const std::string& stderr_path, ChildOutput output) {
  // The strings and pointer arrays are built before the fork, so the child has only to redirect
  // its descriptors and exec.
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = environment_with(env);
  std::vector<char*> arg_pointers = pointers(args);
  std::vector<char*> env_pointers = pointers(environment);
  int out[2] = {-1, -1};
  Child child;
  // Close-on-exec keeps the pipe's own descriptors out of started programs, while the dup2 copy on
  // standard output survives exec. A write end leaked into another program would hold back the end
  // of output that read_all waits for.
  if (pipe2(out, O_CLOEXEC) != 0) return child;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int in = open("/dev/null", O_RDONLY);  // as on CI: nothing to read
    dup2(in, STDIN_FILENO);
    if (!stderr_path.empty()) {
      const int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, STDERR_FILENO);
    }
    // Comes after standard error has been redirected, so that both streams land in the same file.
    // The pipe then has no writer after exec, and read_all ends at once.
    if (output == ChildOutput::with_errors) dup2(STDERR_FILENO, STDOUT_FILENO);
    if (output == ChildOutput::closed) {
      close(STDOUT_FILENO);
      close(STDERR_FILENO);
    }
    // Changing folder last lets a relative stderr_path count from the caller's folder.
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    // Looks argv[0] up in the PATH of this process, not in the one passed in env. A failure shows
    // only later, as status 127 from wait(); pid() is valid all the same.
    execvpe(arg_pointers[0], arg_pointers.data(), env_pointers.data());
    _exit(127);
  }
  // While the parent held the write end, its own reads would never see the end of the output.
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return child;
  }
  child.pid_ = pid;
  child.out_fd_ = out[0];
  return child;
}

std::optional<int> Child::wait(Milliseconds timeout) {
  // A process can be reaped only once, so later calls answer from the stored status.
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    // Tried before the deadline is looked at, so a zero timeout still notices a program that has
    // ended.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = decode_status(status);
      return status_;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(Milliseconds(5));
  }
}

// One read of at most 4096 bytes. False means that no more output can come; a poll that times out
// returns true, and the caller's deadline ends the loop.
bool Child::read_some(Milliseconds timeout) {
  if (out_fd_ < 0) return false;
  pollfd p{out_fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return true;
  char buffer[4096];
  const ssize_t n = read(out_fd_, buffer, sizeof buffer);
  if (n <= 0) {
    close(out_fd_);
    out_fd_ = -1;
    return false;
  }
  output_.append(buffer, static_cast<size_t>(n));
  return true;
}

const std::string& Child::read_lines(size_t lines, Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Counts over everything read since the start, not since the last call: with two lines already
  // held, asking for three waits for one more. The result may hold more than was asked for.
  while (static_cast<size_t>(std::count(output_.begin(), output_.end(), '\n')) < lines &&
         Clock::now() < deadline && read_some(left_until(deadline))) {
  }
  return output_;
}

// A process that the program leaves behind with the same standard output keeps the pipe open, and
// this then lasts until the deadline.
const std::string& Child::read_all(Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline && read_some(left_until(deadline))) {
  }
  return output_;
}

double Child::cpu_seconds() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may itself hold spaces or ')', so fields are
  // counted from the last ')'. Once the process is reaped its file is gone, and the result is -1.
  const size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(text.substr(name_end + 2));
  std::string field;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::stod(field);
  }
  // With 100 ticks a second, 150 user and 50 system ticks give 2.0.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

XServer::~XServer() {
  if (server_pid_ <= 0) return;
  // SIGTERM, unlike SIGKILL, lets Xvfb remove its lock file and socket.
  kill(server_pid_, SIGTERM);
  int status = 0;
  waitpid(server_pid_, &status, 0);
}

bool XServer::start(int width, int height, std::string* reason) {
  int ready[2] = {-1, -1};
  if (pipe2(ready, O_CLOEXEC) != 0) {
    *reason = "no pipe";
    return false;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ready[1], 3);  // Xvfb writes its display number here once it is ready
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // With -displayfd Xvfb picks a free display number itself, so tests running at once don't
    // collide. Without -noreset it would reset whenever its last client left, as happens between
    // short-lived tools.
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  if (pid < 0) {
    close(ready[0]);
    *reason = "cannot fork";
    return false;
  }
  std::string number;
  const auto deadline = Clock::now() + Milliseconds(15000);
  // The line end marks the number as complete. If Xvfb cannot be run, the child's exit closes the
  // pipe and read returns 0, so the failure shows without the full 15 seconds.
  while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
    pollfd p{ready[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left_until(deadline).count())) <= 0) break;
    char c = 0;
    if (read(ready[0], &c, 1) != 1) break;
    number += c;
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    *reason = "Xvfb did not start (is the xvfb package installed?)";
    return false;
  }
  // Stored only on success; a failed server has been reaped above, and the destructor then has
  // nothing to do. "99\n" becomes ":99".
  server_pid_ = pid;
  display_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

std::vector<std::string> XServer::environment() const {
  // The x11 driver, whatever else the machine offers; no sound needed.
  return {"DISPLAY=" + display_, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11",
          "SDL_AUDIODRIVER=dummy"};
}

std::optional<std::string> XServer::run(const std::vector<std::string>& argv,
                                        Milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  Child tool = Child::start(argv, environment());
  if (tool.pid() <= 0) return std::nullopt;
  // Reading comes before waiting: a tool with more output than the pipe holds would block on
  // writing and never exit.
  tool.read_all(timeout);
  const std::optional<int> status = tool.wait(left_until(deadline));
  // An empty status also differs from 0, so this covers a timeout as well as a failure. Child's
  // destructor kills a tool that still runs.
  if (status != 0) return std::nullopt;
  return tool.output();
}

// Each visible window's title compared here: xdotool's search by name reads
// a title in its locale's characters only, and the designer's are UTF-8.
std::optional<std::string> XServer::find_window_where(
    const std::function<bool(const std::string&)>& fits, Milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The pattern "." matches any class name that isn't empty. A failed search counts as no
    // windows and is repeated until the deadline.
    const std::optional<std::string> ids =
        run({"xdotool", "search", "--onlyvisible", "--classname", "."}, left_until(deadline));
    std::istringstream lines(ids.value_or(""));
    for (std::string id; std::getline(lines, id);) {
      const std::optional<std::string> title = window_title(id);
      // A window may vanish between the search and the question for its title; it is then passed
      // over.
      if (title && fits(*title)) return id;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(Milliseconds(50));
  }
}

std::optional<std::string> XServer::find_window(const std::string& name,
                                                Milliseconds timeout) const {
  return find_window_where([&](const std::string& title) { return title == name; }, timeout);
}

std::optional<std::string> XServer::find_window_starting(const std::string& start,
                                                         Milliseconds timeout) const {
  return find_window_where([&](const std::string& title) { return title.starts_with(start); },
                           timeout);
}

bool XServer::type_keys(const std::string& window, const std::vector<std::string>& keys) const {
  // One xdotool run chains both commands. --sync holds the keys back until the window has the
  // focus, and 30 ms pass between keys.
  std::vector<std::string> argv = {"xdotool", "windowfocus", "--sync", window,
                                   "key",     "--delay",     "30"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  return run(argv).has_value();
}

bool XServer::close_window(const std::string& window) const {
  Display* x = XOpenDisplay(display_.c_str());
  if (x == nullptr) return false;
  // The id is read as decimal, the form in which xdotool search prints it.
  const Window target = std::stoul(window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the event goes to the client that created the window. Success means that it
  // was sent, not that the window has closed.
  const Status sent = XSendEvent(x, target, False, NoEventMask, &event);
  XSync(x, False);
  XCloseDisplay(x);
  return sent != 0;
}

bool XServer::wait_for_window_manager(Milliseconds timeout) const {
  Display* x = XOpenDisplay(display_.c_str());
  if (x == nullptr) return false;
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  bool running = false;
  for (const auto deadline = Clock::now() + timeout; !running && Clock::now() < deadline;
       std::this_thread::sleep_for(Milliseconds(20))) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asking for a property that isn't set also returns Success, with a count of 0, so the count
    // decides.
    running = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType,
                                 &type, &format, &count, &after, &data) == Success &&
              count == 1;
    if (data != nullptr) XFree(data);
  }
  XCloseDisplay(x);
  return running;
}

std::optional<std::string> XServer::window_title(const std::string& window) const {
  std::optional<std::string> name = run({"xdotool", "getwindowname", window});
  if (name && !name->empty() && name->back() == '\n') name->pop_back();
  return name;
}

std::optional<std::vector<uint32_t>> XServer::window_property(const std::string& window,
                                                              const char* name) const {
  Display* x = XOpenDisplay(display_.c_str());
  if (x == nullptr) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::vector<uint32_t>> items;
  // Xlib hands out format-32 items as longs, whatever the size of a long,
  // and may extend their sign.
  if (XGetWindowProperty(x, std::stoul(window), XInternAtom(x, name, False), 0, 1L << 24, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    items.emplace();
    for (unsigned long i = 0; i < count; ++i) items->push_back(static_cast<uint32_t>(longs[i]));
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(x);
  return items;
}

uint32_t Picture::at(int x, int y) const {
  // Rows lie top to bottom without padding: in a picture 1024 wide, (2, 1) starts at byte (1024 +
  // 2) * 3 = 3078. The caller keeps x and y inside the picture.
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2];
}

std::optional<Picture> screenshot(const XServer& server, const std::string& window) {
  const std::optional<std::string> ppm =
      server.run({"import", "-window", window, "-depth", "8", "ppm:-"});
  if (!ppm) return std::nullopt;
  std::istringstream in(*ppm);
  std::string magic;
  Picture picture;
  int max_value = 0;
  in >> magic >> picture.width >> picture.height >> max_value;
  // Exactly one byte is taken, because a first pixel byte may itself have the value of a white
  // space.
  in.get();  // the one white space before the pixels
  if (magic != "P6" || max_value != 255 || picture.width <= 0 || picture.height <= 0) {
    return std::nullopt;
  }
  picture.rgb.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  // Fewer bytes than the header promises set the stream's fail state.
  if (!in) return std::nullopt;
  return picture;
}

std::string make_temp_folder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/window_test.XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so pattern is then the real path. An
  // empty result means failure.
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}
