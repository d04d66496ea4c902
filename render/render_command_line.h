// render's command line: the file, the design, the picture's size, the
// method and its settings, the output.
#pragma once
#include <cstdint>
#include <optional>

#include "common/command_line.h"

enum class RenderMethod { density, paint, draw, both };
enum class ViewChoice { fit, screen };
enum class ColourChoice { design, maps, levels };
enum class Background { black, white, transparent };
enum class PaletteName { arboria, viridis, magma, inferno, plasma, cividis, designer };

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
  bool quiet = false;         // --quiet: no line on what was made
  bool list_designs = false;  // --list-designs
  std::optional<ViewChoice> view;
  std::optional<double> margin;  // of the picture on each side, 0 to below 0.5
  std::optional<ColourChoice> colour;
  std::optional<PaletteName> palette;
  std::optional<Background> background;
  std::optional<uint32_t> supersample;
  std::optional<double> gamma, brightness;
  bool smooth = false;
  std::optional<int> levels;         // --method draw and both
  std::optional<double> line_width;  // in picture pixels
  const char* to = nullptr;          // --to: the design a film turns into
  std::optional<uint32_t> frames;
  std::optional<uint32_t> spin;  // the map, from 1
};

constexpr uint32_t max_frames = 100000;

constexpr uint32_t max_supersample = 4;
constexpr int max_draw_levels = 30;

constexpr uint32_t min_side = 16;
constexpr uint32_t max_side = 65536;
constexpr uint64_t max_pixels = uint64_t{16384} * 12288 * 4;
constexpr uint64_t max_render_points = 1000000000000;  // 10^12
constexpr unsigned max_threads = 1024;

extern const ProgramTexts render_texts;

// Reads the whole command line into request. Nothing when the run can go
// on; else the status to end with, after --help, --version or a message and
// the usage on standard error.
std::optional<int> read_render_command_line(CommandLine& line, RenderRequest& request);
