// The defaults, the supersampling chosen from the memory budget, and the
// memory check, which refuses a picture before anything is allocated rather
// than ending in the kernel's out-of-memory kill.
#include "render/render_settings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

// The grid's cell, a count and a colour sum packed in 4 bytes, and at most as many hits of 4
// bytes queued for counting.
constexpr uint64_t density_bytes_per_cell = 2 * sizeof(uint32_t);
// The supersampling a size gets is the most whose grid of 12 bytes a cell (a count and a full
// colour sum each) fits the budget, so that the picture of a size does not change with the
// cell's layout.
constexpr uint64_t supersampling_bytes_per_cell = sizeof(uint32_t) + sizeof(uint64_t);
constexpr uint64_t paint_bytes_per_pixel = sizeof(uint32_t);

}  // namespace

Settings settings_of(const RenderRequest& request) {
  Settings s;
  s.method = request.method.value_or(RenderMethod::density);
  s.width = request.width.value_or(default_width);
  s.height = request.height.value_or(default_height);
  const uint64_t pixels = uint64_t{s.width} * s.height;
  if (request.supersample && uses_density(s.method)) {
    s.factor = *request.supersample;
  } else if (uses_density(s.method)) {
    for (uint32_t factor = max_supersampling; factor >= 1; --factor) {
      const bool fits = uint64_t{s.width} * factor <= max_side &&
                        uint64_t{s.height} * factor <= max_side &&
                        pixels * factor * factor * supersampling_bytes_per_cell <= grid_budget;
      s.factor = factor;
      if (fits) break;
    }
  }
  const uint64_t per_pixel =
      s.method == RenderMethod::paint ? paint_points_per_pixel : density_points_per_pixel;
  s.points = request.points.value_or(pixels * per_pixel);
  s.seed = request.seed.value_or(default_seed);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  s.threads = request.threads.value_or(std::min(cores, max_threads));
  s.view = request.view.value_or(ViewChoice::fit);
  s.margin = request.margin.value_or(default_margin);
  s.colour = request.colour;
  s.palette = request.palette;
  s.background = request.background;
  s.gamma = request.gamma.value_or(default_gamma);
  s.brightness = request.brightness.value_or(1);
  s.smooth = request.smooth;
  s.levels = request.levels;
  s.line_width = request.line_width.value_or(default_line_width);
  return s;
}

std::string memory_problem(const Settings& s) {
  const uint64_t pixels = uint64_t{s.width} * s.height;
  const uint64_t needed = uses_density(s.method)
                              ? pixels * s.factor * s.factor * density_bytes_per_cell
                              : pixels * paint_bytes_per_pixel;
  if (uint64_t{s.width} * s.factor > max_side || uint64_t{s.height} * s.factor > max_side) {
    return "a " + std::to_string(s.width) + "x" + std::to_string(s.height) +
           " picture at --supersample " + std::to_string(s.factor) + " needs a grid of more than " +
           std::to_string(max_side) + " pixels a side";
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return "";
  const uint64_t memory = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
  if (needed <= memory) return "";
  char text[160];
  std::snprintf(text, sizeof text,
                "a %ux%u picture by the %s method needs about %.1f GB of memory, and this "
                "machine has %.1f GB",
                s.width, s.height, uses_density(s.method) ? "density" : "paint",
                static_cast<double>(needed) / 1e9, static_cast<double>(memory) / 1e9);
  return text;
}
