// replay PROGRAM [--design FILE] [--keys TEXT | --keys-file FILE] [--trace FILE]
//   [--png FILE [--scale N]] [--export-ifs FILE] [--name NAME] [--output FILE]
// Runs designer or triangle, unchanged, on the headless backend.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/standard_streams.h"
#include "designer/design.h"
#include "designer/program.h"
#include "designer/session_kind.h"
#include "ifs/design_file_open.h"
#include "ifs/ifs_writer.h"
#include "keys/key_script.h"
#include "screen/headless_run.h"
#include "screen/png_writer.h"
#include "sessions/session_file.h"
#include "tools/replay/replay_command_line.h"
#include "tools/replay/replay_outputs.h"

namespace {

// Larger than any script written by hand or by a program: a keys file
// beyond it is refused, a regular one unread, any other once it has given
// this much.
constexpr int64_t keys_file_limit = int64_t{64} * 1024 * 1024;
constexpr char keys_file_too_large[] = "larger than 64 MiB";

// The design a session file of the keys starts from (its design lines), "" for the tree.
std::string session_design_text;

// A session file's lines as the designer writes them are short (a key, or a
// line of the design it starts from): a longer piece without a line end is
// no cut line.
constexpr size_t longest_session_line = 512;

// Feeds the file to reader piece by piece, up to the first bad byte: an
// endless or binary file is refused where it goes wrong. A designer's
// session file whose last line was cut short (a full disk) gives the keys
// of its whole lines, and *cut_line the number of the line left out.
// Returns why the file cannot be read, or "" when it was read to its end or
// to that byte.
std::string feed_keys_file(int fd, KeyScriptReader& reader, size_t* cut_line,
                           std::string* design_text) {
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > keys_file_limit) {
    return keys_file_too_large;
  }
  const std::string_view header(designer_sessions.header);
  enum class Kind { unknown, session, script } kind = Kind::unknown;
  std::string held;  // the first bytes while the kind is unknown, then a session's line under way
  size_t lines = 0;  // whole lines of a session fed
  // Feeds text; false once the reader has met a bad byte.
  const auto feed = [&](std::string_view text) {
    if (kind == Kind::script) return reader.read(text);
    held.append(text);
    const size_t end = held.rfind('\n');
    if (end != std::string::npos) {
      lines += static_cast<size_t>(
          std::count(held.begin(), held.begin() + 1 + static_cast<std::ptrdiff_t>(end), '\n'));
      const std::string_view whole = std::string_view(held).substr(0, end + 1);
      if (!reader.read(whole)) return false;
      if (kind == Kind::session) take_session_design_lines(whole, *design_text);
      held.erase(0, end + 1);
    }
    if (held.size() <= longest_session_line) return true;
    kind = Kind::script;  // no line the designer writes: read on as any script
    const std::string rest = std::move(held);
    held.clear();
    return reader.read(rest);
  };
  char piece[64 * 1024];
  int64_t total = 0;
  for (;;) {
    const ssize_t n = read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) break;
    total += n;
    if (total > keys_file_limit) return keys_file_too_large;
    std::string_view text(piece, static_cast<size_t>(n));
    if (kind == Kind::unknown) {
      held.append(text);
      if (held.size() <= header.size() && header.starts_with(held)) continue;
      kind = held.starts_with(header) ? Kind::session : Kind::script;
      const std::string first = std::move(held);
      held.clear();
      if (!feed(first)) return "";
      continue;
    }
    if (!feed(text)) return "";
  }
  if (kind == Kind::unknown) {
    reader.read(held);
  } else if (kind == Kind::session && !held.empty()) {
    *cut_line = lines + 1;
  }
  return "";
}

// A file that cannot be read is refused with the usage, as a mistyped name
// is; a bad script in it gets one line saying where.
std::optional<int> load_keys_file(const CommandLine& line, const char* path,
                                  std::vector<ScriptKey>& keys, struct stat& identity) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  std::string reason = fd < 0 ? std::strerror(errno) : "";
  KeyScriptReader reader(true);
  size_t cut_line = 0;
  if (fd >= 0) {
    if (fstat(fd, &identity) != 0) identity = {};
    try {
      reason = feed_keys_file(fd, reader, &cut_line, &session_design_text);
    } catch (const std::bad_alloc&) {
      reader = KeyScriptReader(true);  // lets the memory go
      reason = std::strerror(ENOMEM);
    }
    close(fd);
  }
  if (!reason.empty()) {
    return refuse_command_line(line, std::string("cannot read keys file ") + path + ": " + reason);
  }
  if (!reader.finish()) {
    std::fprintf(stderr, "%s: %s: %s\n", line.name.c_str(), path, reader.error().c_str());
    return command_line_status;
  }
  if (cut_line != 0) {
    std::fprintf(stderr, "%s: %s: line %zu is cut short (it has no line end): left out\n",
                 line.name.c_str(), path, cut_line);
  }
  keys = std::move(reader.keys());
  return std::nullopt;
}

// The keys of --keys or --keys-file, an empty script without either. Nothing
// when they can be read, else the status to end with.
std::optional<int> load_keys(const CommandLine& line, const ReplayRequest& request,
                             std::vector<ScriptKey>& keys, struct stat& keys_file) {
  if (request.keys_file != nullptr) {
    return load_keys_file(line, request.keys_file, keys, keys_file);
  }
  std::string error;
  if (parse_key_script(request.keys != nullptr ? request.keys : "", keys, error)) {
    return std::nullopt;
  }
  return refuse_command_line(line, error);
}

// Why the outputs cannot all be written, or "" when each is open and started.
// None may be the keys file (keys_file, all 0 without one).
std::string open_each(std::span<ReplayOutput* const> outputs, const struct stat& keys_file) {
  for (ReplayOutput* output : outputs) {
    if (!open_output(*output)) return write_failure(*output, errno);
  }
  for (ReplayOutput* output : outputs) {
    if (keys_file.st_ino != 0 && S_ISREG(keys_file.st_mode) && is_file(*output, keys_file)) {
      return write_failure(*output, "it is the keys file being read");
    }
  }
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (size_t j = i + 1; j < outputs.size(); ++j) {
      if (same_file(*outputs[i], *outputs[j])) {
        return std::string(outputs[i]->option) + " and " + outputs[j]->option +
               " name the same file";
      }
    }
  }
  for (ReplayOutput* output : outputs) {
    if (!start_output(*output)) return write_failure(*output, errno);
  }
  return "";
}

// Opens every output, or none: a refused run leaves every file as it was.
std::optional<int> open_outputs(const CommandLine& line, std::span<ReplayOutput* const> outputs,
                                const struct stat& keys_file) {
  const std::string error = open_each(outputs, keys_file);
  if (error.empty()) return std::nullopt;
  for (ReplayOutput* output : outputs) abandon_output(*output);
  return refuse_command_line(line, error);
}

// A failed write makes a successful run end with status 1.
void report_failure(const CommandLine& line, const ReplayOutput& output, int error, int& status) {
  std::fprintf(stderr, "%s: %s\n", line.name.c_str(), write_failure(output, error).c_str());
  if (status == 0) status = 1;
}

// The design as the run left it; one that cannot be exported leaves no file.
void export_design(const CommandLine& line, ReplayOutput& output, const std::string& name,
                   int& status) {
  if (output.file == nullptr) return;
  const std::string problem = design_export_problem(design);
  if (!problem.empty()) {
    discard_output(output);
    std::fprintf(stderr, "%s: cannot export the design: %s\n", line.name.c_str(), problem.c_str());
    if (status == 0) status = 1;
    return;
  }
  const std::string text = design_to_ifs(design, name, menu_row);
  std::fwrite(text.data(), 1, text.size(), output.file);
  if (!close_output(output)) report_failure(line, output, errno, status);
}

// What the program prints on standard output (the beep's BEL, its own
// messages) goes where --output says, and nowhere without it: a user who
// exports a design or makes a picture wants no beeps at the terminal.
bool send_program_text(const ReplayOutput& text) {
  if (is_standard_output(text.path)) return true;
  const int target =
      text.file != nullptr ? fileno(text.file) : open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (target < 0) return false;
  std::fflush(stdout);
  const bool sent = dup2(target, STDOUT_FILENO) >= 0;
  if (text.file == nullptr) close(target);
  return sent;
}

// --design's file, or the design a session starts from: it becomes the one
// designer starts with.
std::optional<int> open_design(const CommandLine& line, const ReplayRequest& request) {
  if (!session_design_text.empty()) {
    if (request.design_path != nullptr) {
      return refuse_command_line(line, std::string(request.keys_file) +
                                           " starts from a design of its own: no --design with it");
    }
    if (!request.program->has_design) return std::nullopt;
    const std::string problem = start_with_session_design(session_design_text, request.keys_file);
    if (problem.empty()) return std::nullopt;
    std::fprintf(stderr, "%s: %s\n", line.name.c_str(), problem.c_str());
    return command_line_status;
  }
  if (request.design_path == nullptr) return std::nullopt;
  OpenedFile file;
  const std::string problem = open_design_file(request.design_path, request.name, file);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", line.name.c_str(), problem.c_str());
    return command_line_status;
  }
  for (const std::string& note : file.notes) {
    std::fprintf(stderr, "%s: %s\n", line.name.c_str(), note.c_str());
  }
  start_with(file.opened);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  keep_standard_streams_open();
  CommandLine line = start_command_line(argc, argv, replay_texts);
  ReplayRequest request;
  if (const auto status = read_replay_command_line(line, request)) return *status;

  std::vector<ScriptKey> keys;
  struct stat keys_file {};
  if (const auto status = load_keys(line, request, keys, keys_file)) return *status;
  if (const auto status = open_design(line, request)) return *status;
  ReplayOutput trace{.option = "--trace", .path = request.trace_path};
  ReplayOutput png{.option = "--png", .path = request.png_path};
  ReplayOutput exported{.option = "--export-ifs", .path = request.export_path};
  ReplayOutput text{.option = "--output", .path = request.output_path};
  ReplayOutput* const outputs[] = {&trace, &png, &exported, &text};
  // Asked to write where nothing can be written: nothing runs.
  for (const ReplayOutput* output : outputs) {
    if (is_standard_output(output->path) && standard_output_was_closed()) {
      std::fprintf(stderr, "%s: %s\n", line.name.c_str(), write_failure(*output, EBADF).c_str());
      return 1;
    }
  }
  if (const auto status = open_outputs(line, outputs, keys_file)) return *status;
  if (!send_program_text(text)) {
    const std::string reason = std::strerror(errno);
    for (ReplayOutput* output : outputs) abandon_output(*output);
    return refuse_command_line(line, "cannot set the program's own text aside: " + reason);
  }

  int status = run_headless_program(request.program->run, std::move(keys), trace.file);
  if (!close_output(trace)) report_failure(line, trace, errno, status);

  if (text.file != nullptr && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    const int reason = errno != 0 ? errno : EIO;
    discard_output(text);  // the text cut short
    report_failure(line, text, reason, status);
  } else if (!close_output(text)) {
    report_failure(line, text, errno, status);
  }
  // The picture is written however the run ends.
  if (png.file != nullptr && !write_scaled_screen_png_to(png.file, request.scale)) {
    const int reason = errno;
    discard_output(png);  // a picture cut short is no picture
    report_failure(line, png, reason, status);
  } else if (!close_output(png)) {
    report_failure(line, png, errno, status);
  }
  export_design(line, exported, export_name(request), status);
  return status;
}
