// Tone mapping, one picture row at a time so that no picture-sized buffer
// is needed beside the grid.
#include "render/tone_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/engine/density_smooth.h"
#include "render/tone_rows.h"

namespace {

constexpr uint64_t brightness_table_size = uint64_t{1} << 16;

float light_of(const ToneMap& tone, double count) {
  const double light = std::pow(std::log1p(count) / tone.log_max, 1 / tone.look.gamma);
  return static_cast<float>(std::min(1.0, tone.look.brightness * light));
}

float brightness(const ToneMap& tone, uint32_t count) {
  if (count < tone.brightness_table.size()) return tone.brightness_table[count];
  return light_of(tone, static_cast<double>(count));
}

// A pixel from the sums over its samples of light and of light times colour.
void put_pixel(const ToneMap& tone, const float (&sums)[3], float light_sum, float per_sample,
               uint8_t* out) {
  if (tone.look.transparent) {
    for (size_t c = 0; c < 3; ++c) {
      const float color = light_sum > 0 ? sums[c] / light_sum : 0.0f;
      out[c] = static_cast<uint8_t>(std::min(255.0f, color + 0.5f));
    }
    out[3] = static_cast<uint8_t>(std::min(255.0f, light_sum * per_sample * 255 + 0.5f));
    return;
  }
  for (size_t c = 0; c < 3; ++c) {
    // Sums are at most 255 a sample; adding a half and truncating rounds.
    const float ground = tone.look.background[c];
    const float value = ground - light_sum * per_sample * ground + sums[c] * per_sample;
    out[c] = static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
  }
}

// A row of the smoothed density: one sample a pixel.
void smoothed_row(const ToneMap& tone, uint32_t y, uint8_t* rgb) {
  const SmoothedDensity& density = *tone.smoothed;
  const size_t pixel_bytes = tone.look.transparent ? 4 : 3;
  for (uint32_t x = 0; x < density.width; ++x) {
    const size_t at = size_t{y} * density.width + x;
    const float count = density.counts[at];
    float sums[3] = {0, 0, 0};
    float light = 0;
    if (count > 0) {
      const float place = std::min(255.0f, density.color_sums[at] / count + 0.5f);
      const Rgb& color = tone.ramp[static_cast<size_t>(place)];
      light = light_of(tone, static_cast<double>(count));
      for (size_t c = 0; c < 3; ++c) sums[c] = light * color[c];
    }
    put_pixel(tone, sums, light, 1.0f, rgb + size_t{x} * pixel_bytes);
  }
}

// Whether rows grid rows of columns cells each, from cells on, hold no hit.
bool no_hits(const uint32_t* cells, size_t stride, uint32_t rows, uint32_t columns) {
  uint32_t any = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint32_t* row = cells + r * stride;
    for (uint32_t c = 0; c < columns; ++c) any |= row[c];
  }
  return any == 0;
}

// A pixel's sums over its samples, in registers rather than memory.
struct Light {
  float red = 0, green = 0, blue = 0;  // light times colour
  float sum = 0;
};

// Adds the grid's cell at `at` to a pixel's sums.
[[gnu::always_inline]] inline void add_cell(const ToneMap& tone, size_t at, Light& sums) {
  const DensityGrid& grid = *tone.grid;
  const uint32_t cell = grid.cells[at];
  if (cell == 0) return;
  uint32_t count = 0, place = 0;
  float light = 0;
  if (cell >= density::cell_hit) {  // a few hits, packed in the cell
    count = cell >> 20;
    const uint64_t rounded = (cell & density::cell_color_mask) + count / 2;  // below 2^20
    place = std::min(255u, static_cast<uint32_t>((rounded * tone.place_factors[count]) >> 40));
    light = tone.brightness_table[count];  // the table reaches the largest count
  } else {
    const DensityPixel pixel = grid.pixel(at);
    count = pixel.count;
    place = static_cast<uint32_t>(std::min<uint64_t>(255, (pixel.color_sum + count / 2) / count));
    light = brightness(tone, count);
  }
  const std::array<float, 3>& color = tone.ramp_floats[place];
  sums.red += light * color[0];
  sums.green += light * color[1];
  sums.blue += light * color[2];
  sums.sum += light;
}

}  // namespace

float tone_brightness(const ToneMap& tone, double count) {
  if (!(count > 0)) return 0;
  return light_of(tone, count);
}

ToneMap make_tone_map(const DensityGrid& grid, uint32_t factor, const ColorRamp& ramp,
                      const ToneLook& look) {
  ToneMap tone;
  tone.grid = &grid;
  tone.factor = factor;
  tone.ramp = ramp;
  tone.look = look;
  const uint32_t max_count = grid.largest;
  tone.log_max = std::log1p(static_cast<double>(max_count));
  // A count for each entry from 0 to max_count (a table of one when nothing was hit).
  const auto table_size =
      static_cast<size_t>(std::min<uint64_t>(brightness_table_size, uint64_t{max_count} + 1));
  tone.brightness_table.resize(table_size, 0.0f);
  for (uint32_t count = 1; count < tone.brightness_table.size(); ++count) {
    tone.brightness_table[count] = light_of(tone, static_cast<double>(count));
  }
  for (size_t place = 0; place < ramp.size(); ++place) {
    for (size_t c = 0; c < 3; ++c) tone.ramp_floats[place][c] = ramp[place][c];
    tone.ramp_words[place] =
        uint32_t{ramp[place][0]} | uint32_t{ramp[place][1]} << 8 | uint32_t{ramp[place][2]} << 16;
  }
  // n * (2^40 / count + 1) exceeds n * 2^40 / count by less than n / 2^12 * 2^40 / 2^40, which
  // stays below 1 / count: the floor is the same.
  tone.place_factors.assign(density::hits_per_wrap, 0);
  for (size_t count = 1; count < density::hits_per_wrap; ++count) {
    tone.place_factors[count] = (uint64_t{1} << 40) / count + 1;
  }
  return tone;
}

void ground_pixels(const ToneMap& tone, uint32_t count, uint8_t* rgb) {
  const size_t pixel_bytes = tone.look.transparent ? 4 : 3;
  for (uint32_t x = 0; x < count; ++x) {
    uint8_t* out = rgb + size_t{x} * pixel_bytes;
    std::memcpy(out, tone.look.background.data(), 3);
    if (tone.look.transparent) std::memset(out, 0, 4);
  }
}

void portable_pixels(const ToneMap& tone, size_t top, uint32_t from, uint32_t end, uint8_t* rgb) {
  const DensityGrid& grid = *tone.grid;
  const size_t pixel_bytes = tone.look.transparent ? 4 : 3;
  const uint32_t factor = tone.factor;
  const float per_sample = 1.0f / static_cast<float>(factor * factor);
  const auto put = [&](const Light& light, uint32_t x) {
    uint8_t* out = rgb + size_t{x} * pixel_bytes;
    if (light.sum == 0) return ground_pixels(tone, 1, out);
    const float sums[3] = {light.red, light.green, light.blue};
    put_pixel(tone, sums, light.sum, per_sample, out);
  };
  for (uint32_t x = from; x < end;) {
    // Two pixels at a time, each with sums of its own, so that their additions overlap.
    const bool pair = x + 1 < end;
    Light left, right;
    for (uint32_t sy = 0; sy < factor; ++sy) {
      const size_t row = top + size_t{sy} * grid.width + size_t{x} * factor;
      for (uint32_t sx = 0; sx < factor; ++sx) {
        add_cell(tone, row + sx, left);
        if (pair) add_cell(tone, row + factor + sx, right);
      }
    }
    put(left, x);
    if (pair) put(right, x + 1);
    x += pair ? 2 : 1;
  }
}

namespace {

// The portable build of a row that holds a hit.
void portable_row(const ToneMap& tone, uint32_t y, uint8_t* rgb) {
  const DensityGrid& grid = *tone.grid;
  const size_t pixel_bytes = tone.look.transparent ? 4 : 3;
  const uint32_t factor = tone.factor;
  const uint32_t width = grid.width / factor;
  const size_t top = size_t{y} * factor * grid.width;
  for (uint32_t x = 0; x < width; x += tone_ground_run) {
    // Most of a picture is ground: a run of pixels whose cells are all zeros is skipped.
    const uint32_t run = std::min(tone_ground_run, width - x);
    if (no_hits(grid.cells.data() + top + size_t{x} * factor, grid.width, factor, run * factor)) {
      ground_pixels(tone, run, rgb + size_t{x} * pixel_bytes);
    } else {
      portable_pixels(tone, top, x, x + run, rgb);
    }
  }
}

}  // namespace

std::vector<ToneBuild> tone_builds() {
  std::vector<ToneBuild> builds = {ToneBuild::portable};
#ifdef TONE_WIDE_VECTORS
  if (__builtin_cpu_supports("avx2")) builds.push_back(ToneBuild::avx2);
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi")) {
    builds.push_back(ToneBuild::avx512);
  }
#endif
  return builds;
}

ToneBuild widest_tone_build() {
  static const ToneBuild widest = tone_builds().back();
  return widest;
}

void plain_tone_row(const ToneMap& tone, uint32_t y, uint8_t* rgb, ToneBuild build) {
  const DensityGrid& grid = *tone.grid;
  const size_t top = size_t{y} * tone.factor * grid.width;
  if (grid.empty_between(top, top + size_t{tone.factor} * grid.width)) {
    return ground_pixels(tone, grid.width / tone.factor, rgb);
  }
  switch (build) {
#ifdef TONE_WIDE_VECTORS
    case ToneBuild::avx512:
      return plain_row_avx512(tone, y, rgb);
    case ToneBuild::avx2:
      return plain_row_avx2(tone, y, rgb);
#endif
    default:
      return portable_row(tone, y, rgb);
  }
}

void tone_row(const ToneMap& tone, uint32_t y, uint8_t* rgb) {
  if (tone.smoothed != nullptr) return smoothed_row(tone, y, rgb);
  plain_tone_row(tone, y, rgb, widest_tone_build());
}
