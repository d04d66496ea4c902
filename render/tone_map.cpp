// Tone mapping, one picture row at a time so that no picture-sized buffer
// is needed beside the grid.
#include "render/tone_map.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint64_t brightness_table_size = uint64_t{1} << 16;

float brightness(const ToneMap& tone, uint32_t count) {
  if (count < tone.brightness_table.size()) return tone.brightness_table[count];
  return static_cast<float>(
      std::pow(std::log1p(static_cast<double>(count)) / tone.log_max, 1 / tone_gamma));
}

}  // namespace

ToneMap make_tone_map(const DensityGrid& grid, uint32_t factor, const ColorRamp& ramp) {
  ToneMap tone;
  tone.grid = &grid;
  tone.factor = factor;
  tone.ramp = ramp;
  uint32_t max_count = 0;
  for (const uint32_t count : grid.counts) max_count = std::max(max_count, count);
  tone.log_max = std::log1p(static_cast<double>(max_count));
  // A count for each entry from 0 to max_count (a table of one when nothing was hit).
  const uint64_t table_size = std::min<uint64_t>(brightness_table_size, uint64_t{max_count} + 1);
  tone.brightness_table.resize(table_size, 0.0f);
  for (uint32_t count = 1; count < tone.brightness_table.size(); ++count) {
    tone.brightness_table[count] = static_cast<float>(
        std::pow(std::log1p(static_cast<double>(count)) / tone.log_max, 1 / tone_gamma));
  }
  return tone;
}

void tone_row(const ToneMap& tone, uint32_t y, uint8_t* rgb) {
  const DensityGrid& grid = *tone.grid;
  const uint32_t factor = tone.factor;
  const uint32_t width = grid.width / factor;
  const float per_sample = 1.0f / static_cast<float>(factor * factor);
  for (uint32_t x = 0; x < width; ++x) {
    float sums[3] = {0, 0, 0};
    for (uint32_t sy = 0; sy < factor; ++sy) {
      const size_t row = (size_t{y} * factor + sy) * grid.width + size_t{x} * factor;
      for (uint32_t sx = 0; sx < factor; ++sx) {
        const uint32_t count = grid.counts[row + sx];
        if (count == 0) continue;  // most of a picture is ground
        const uint64_t place =
            std::min<uint64_t>(255, (grid.color_sums[row + sx] + count / 2) / count);
        const Rgb& color = tone.ramp[place];
        const float light = brightness(tone, count);
        for (size_t c = 0; c < 3; ++c) sums[c] += light * color[c];
      }
    }
    for (size_t c = 0; c < 3; ++c) {
      // Sums are at most 255 a sample; adding a half and truncating rounds.
      rgb[size_t{x} * 3 + c] = static_cast<uint8_t>(std::min(255.0f, sums[c] * per_sample + 0.5f));
    }
  }
}
