// The spread is a scatter in which each thread owns a band of output rows and
// walks every source row that reaches them, in order: every output pixel sums
// its sources in the same order whatever the bands, so the result is exact
// for any number of threads.
#include "render/engine/density_smooth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

#include "render/engine/joined_thread.h"

namespace {

constexpr int kernel_count = 6;      // widths of 0.5, 1, ... 3 pixels
constexpr double kernel_step = 0.5;  // of sigma between two kernels
constexpr int widest_radius = 6;     // two sigmas of the widest

struct Kernel {
  int radius = 0;
  std::vector<float> weights;  // (2 radius + 1)^2, summing to 1
};

std::array<Kernel, kernel_count + 1> make_kernels() {
  std::array<Kernel, kernel_count + 1> kernels{};
  kernels[0] = {0, {1.0f}};
  for (int k = 1; k <= kernel_count; ++k) {
    const double sigma = k * kernel_step;
    Kernel& kernel = kernels[static_cast<size_t>(k)];
    kernel.radius = static_cast<int>(std::ceil(2 * sigma));
    const int side = 2 * kernel.radius + 1;
    std::vector<double> weights(static_cast<size_t>(side * side));
    double total = 0;
    for (int dy = -kernel.radius; dy <= kernel.radius; ++dy) {
      for (int dx = -kernel.radius; dx <= kernel.radius; ++dx) {
        const double w = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
        weights[static_cast<size_t>((dy + kernel.radius) * side + dx + kernel.radius)] = w;
        total += w;
      }
    }
    for (const double w : weights) kernel.weights.push_back(static_cast<float>(w / total));
  }
  return kernels;
}

// Which kernel a pixel of so many hits (summed over its grid pixels) spreads by.
uint8_t kernel_of(double hits) {
  if (hits >= smooth_sharp_hits) return 0;
  const double sigma = smooth_widest_sigma / std::sqrt(hits);
  return static_cast<uint8_t>(std::min<long>(kernel_count, std::lround(sigma / kernel_step)));
}

// Runs body(first, end) over bands of rows [0, rows) on up to threads threads.
template <class Body>
void by_bands(uint32_t rows, unsigned threads, const Body& body) {
  const unsigned count = std::clamp(threads, 1u, std::max(1u, rows));
  std::vector<JoinedThread> running;
  for (unsigned i = 1; i < count; ++i) {
    running.emplace_back([&body, rows, count, i] {
      body(static_cast<uint32_t>(uint64_t{rows} * i / count),
           static_cast<uint32_t>(uint64_t{rows} * (i + 1) / count));
    });
  }
  body(0, static_cast<uint32_t>(uint64_t{rows} / count));
}

}  // namespace

SmoothedDensity smooth_density(const DensityGrid& grid, uint32_t factor, unsigned threads) {
  const uint32_t width = grid.width / factor, height = grid.height / factor;
  const size_t pixels = size_t{width} * height;
  std::vector<float> hits(pixels), colors(pixels);
  std::vector<uint8_t> kernel(pixels);
  by_bands(height, threads, [&](uint32_t first, uint32_t end) {
    for (uint32_t y = first; y < end; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        double count = 0, color = 0;
        for (uint32_t sy = 0; sy < factor; ++sy) {
          const size_t row = (size_t{y} * factor + sy) * grid.width + size_t{x} * factor;
          for (uint32_t sx = 0; sx < factor; ++sx) {
            const DensityPixel pixel = grid.pixel(row + sx);
            count += pixel.count;
            color += static_cast<double>(pixel.color_sum);
          }
        }
        const size_t at = size_t{y} * width + x;
        hits[at] = static_cast<float>(count);
        colors[at] = static_cast<float>(color);
        kernel[at] = kernel_of(count);
      }
    }
  });

  static const std::array<Kernel, kernel_count + 1> kernels = make_kernels();
  SmoothedDensity out{width, height, std::vector<float>(pixels), std::vector<float>(pixels)};
  const float per_grid_pixel = 1.0f / static_cast<float>(factor * factor);
  by_bands(height, threads, [&](uint32_t first, uint32_t end) {
    const int64_t from = std::max<int64_t>(0, int64_t{first} - widest_radius);
    const int64_t to = std::min<int64_t>(height, int64_t{end} + widest_radius);
    for (int64_t y = from; y < to; ++y) {
      for (int64_t x = 0; x < width; ++x) {
        const size_t at = static_cast<size_t>(y) * width + static_cast<size_t>(x);
        if (hits[at] == 0) continue;
        const Kernel& k = kernels[kernel[at]];
        const int side = 2 * k.radius + 1;
        const float count = hits[at] * per_grid_pixel;
        const float color = colors[at] * per_grid_pixel;
        for (int dy = -k.radius; dy <= k.radius; ++dy) {
          const int64_t ty = y + dy;
          if (ty < first || ty >= end) continue;
          for (int dx = -k.radius; dx <= k.radius; ++dx) {
            const int64_t tx = x + dx;
            if (tx < 0 || tx >= width) continue;
            const float w = k.weights[static_cast<size_t>((dy + k.radius) * side + dx + k.radius)];
            const size_t target = static_cast<size_t>(ty) * width + static_cast<size_t>(tx);
            out.counts[target] += w * count;
            out.color_sums[target] += w * color;
          }
        }
      }
    }
  });
  return out;
}
