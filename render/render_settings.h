// What a render does when the command line leaves it open: the picture's
// size, the points, the seed, the threads and how finely the density method
// samples, and whether the machine has the memory for it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "render/render_command_line.h"

constexpr uint32_t default_width = 2560;
constexpr uint32_t default_height = 1920;
constexpr uint64_t density_points_per_pixel = 25;
constexpr uint64_t paint_points_per_pixel = 8;
constexpr uint64_t default_seed = 1;
// The density grid may take this much (12 bytes a grid pixel); it sets how
// finely a picture is supersampled, the same on every machine.
constexpr uint64_t grid_budget = uint64_t{3} << 30;
constexpr uint32_t max_supersampling = 3;
constexpr double default_margin = 0.05;
constexpr double default_gamma = 2.2;
constexpr double default_line_width = 1;

struct Settings {
  RenderMethod method = RenderMethod::density;
  uint32_t width = default_width, height = default_height;
  uint32_t factor = 1;  // supersampling of the density grid, each way
  uint64_t points = 0;
  uint64_t seed = default_seed;
  unsigned threads = 1;
  ViewChoice view = ViewChoice::fit;
  double margin = default_margin;
  std::optional<ColourChoice> colour;    // unset: by the design (see colour_choice)
  std::optional<PaletteName> palette;    // unset: the design's own colours or arboria's
  std::optional<Background> background;  // unset: the design's (paint) or black
  double gamma = default_gamma;
  double brightness = 1;
  bool smooth = false;
  std::optional<int> levels;  // unset: the design's level count
  double line_width = default_line_width;
};

// The request with what it leaves open filled in.
Settings settings_of(const RenderRequest& request);

// Whether the method makes a density grid or paints points.
inline bool uses_density(RenderMethod method) {
  return method == RenderMethod::density || method == RenderMethod::both;
}

// "" when the picture's buffers fit in the machine's memory, else why not.
std::string memory_problem(const Settings& settings);
