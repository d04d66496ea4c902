// render's command line: the file, the design, the picture's size, the
// method and its settings, the output.
#pragma once
#include <cstdint>
#include <optional>

#include "common/command_line.h"

enum class RenderMethod { density, paint };

struct RenderRequest {
  const char* file = nullptr;
  const char* name = nullptr;    // --name
  const char* output = nullptr;  // --output
  // Each set when given on the command line.
  std::optional<uint32_t> width, height;  // --size WxH
  std::optional<uint64_t> points;
  std::optional<RenderMethod> method;
  std::optional<uint64_t> seed;
  std::optional<unsigned> threads;
  bool faithful = false;
  bool quiet = false;  // --quiet: no line on what was made
  bool list_designs = false;  // --list-designs
};

constexpr uint32_t min_side = 16;
constexpr uint32_t max_side = 65536;
constexpr uint64_t max_pixels = uint64_t{16384} * 12288 * 4;
constexpr uint64_t max_points = 1000000000000;  // 10^12
constexpr unsigned max_threads = 1024;

extern const ProgramTexts render_texts;

// Reads the whole command line into request. Nothing when the run can go
// on; else the status to end with, after --help, --version or a message and
// the usage on standard error.
std::optional<int> read_render_command_line(CommandLine& line, RenderRequest& request);
