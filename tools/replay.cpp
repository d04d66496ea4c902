// replay PROGRAM [--keys TEXT | --keys-file FILE] [--trace FILE] [--png FILE]
// Runs designer or triangle, unchanged, on the headless backend.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/standard_streams.h"
#include "screen/headless.h"
#include "screen/png_writer.h"
#include "tools/replay_command_line.h"
#include "tools/replay_outputs.h"

namespace {

// The whole file, or false with errno telling why it cannot be read.
bool read_file(const char* path, std::string& text) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  const bool ok = !std::ferror(file);
  const int reason = errno;
  std::fclose(file);
  errno = reason;
  return ok;
}

// The keys of --keys or --keys-file, an empty script without either. Nothing
// when they can be read, else the status to end with.
std::optional<int> load_keys(const CommandLine& line, const ReplayRequest& request,
                             std::vector<ScriptKey>& keys) {
  std::string error;
  if (request.keys_file != nullptr) {
    std::string text;
    if (!read_file(request.keys_file, text)) {
      error = std::string("cannot read keys file ") + request.keys_file + ": " +
              std::strerror(errno);
    } else if (parse_key_file(text, keys, error)) {
      return std::nullopt;
    }
  } else if (parse_key_script(request.keys != nullptr ? request.keys : "", keys, error)) {
    return std::nullopt;
  }
  return refuse_command_line(line, error);
}

// Opens both outputs, or none: a refused run leaves every file as it was.
std::optional<int> open_outputs(const CommandLine& line, ReplayOutput& trace, ReplayOutput& png) {
  std::string error;
  if (!open_output(trace)) {
    error = write_failure(trace);
  } else if (!open_output(png)) {
    error = write_failure(png);
  } else if (same_file(trace, png)) {
    error = "--trace and --png name the same file";
  } else if (!start_output(trace)) {
    error = write_failure(trace);
  } else if (!start_output(png)) {
    error = write_failure(png);
  } else {
    return std::nullopt;
  }
  abandon_output(trace);
  abandon_output(png);
  return refuse_command_line(line, error);
}

// A failed write makes a successful run end with status 1.
void report_failure(const ReplayOutput& output, int& status) {
  std::fprintf(stderr, "replay: %s\n", write_failure(output).c_str());
  if (status == 0) status = 1;
}

}  // namespace

int main(int argc, char** argv) {
  keep_standard_streams_open();
  CommandLine line = start_command_line(argc, argv, replay_texts);
  ReplayRequest request;
  if (const auto status = read_replay_command_line(line, request)) return *status;

  std::vector<ScriptKey> keys;
  if (const auto status = load_keys(line, request, keys)) return *status;
  ReplayOutput trace{.path = request.trace_path};
  ReplayOutput png{.path = request.png_path};
  if (const auto status = open_outputs(line, trace, png)) return *status;

  // An output on standard output keeps it to itself; what the program
  // prints goes to standard error instead.
  if (is_standard_output(trace.path) || is_standard_output(png.path)) {
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
  }
  start_headless(keys);
  set_trace(trace.file);
  int status = 0;
  try {
    status = request.program->run();
  } catch (const ScriptFinished&) {
    status = 0;
  }
  set_trace(nullptr);
  if (!close_output(trace)) report_failure(trace, status);

  // The picture is written however the run ends.
  std::fflush(stdout);
  if (png.file != nullptr && !write_screen_png_to(png.file)) {
    report_failure(png, status);
    abandon_output(png);  // a picture cut short is no picture
  } else if (!close_output(png)) {
    report_failure(png, status);
  }
  return status;
}
