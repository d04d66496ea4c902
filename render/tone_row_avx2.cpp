// The tone map's plain rows with AVX2: eight picture pixels side by side, each lane making the
// portable code's float operations for its pixel in the same order (see tone_rows.h).
#include "render/tone_rows.h"

#ifdef TONE_WIDE_VECTORS

#include <immintrin.h>

#include <algorithm>

#define TONE_AVX2 __attribute__((target("avx2")))

namespace {

constexpr int color_mask = static_cast<int>(density::cell_color_mask);

// Whether any of rows grid rows of columns cells each, from cells on, holds a hit.
TONE_AVX2 inline bool any_hit_avx2(const uint32_t* cells, size_t stride, uint32_t rows,
                                   uint32_t columns) {
  __m256i any = _mm256_setzero_si256();
  uint32_t rest = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint32_t* row = cells + r * stride;
    uint32_t c = 0;
    for (; c + 8 <= columns; c += 8) {
      any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + c)));
    }
    for (; c < columns; ++c) rest |= row[c];
  }
  return rest != 0 || _mm256_testz_si256(any, any) == 0;
}

// Where each of eight lanes finds its cell of column sx in a block row of eight blocks of
// Factor cells, read as Factor vectors: in vector (lane Factor + sx) / 8, at (lane Factor + sx)
// % 8.
template <uint32_t Factor>
struct BlockLanes {
  alignas(32) int32_t at[Factor][8] = {};
  alignas(32) int32_t in[Factor][Factor][8] = {};  // -1 where the lane's cell is in that vector
};

template <uint32_t Factor>
constexpr BlockLanes<Factor> block_lanes() {
  BlockLanes<Factor> lanes;
  for (uint32_t sx = 0; sx < Factor; ++sx) {
    for (uint32_t lane = 0; lane < 8; ++lane) {
      const uint32_t cell = lane * Factor + sx;
      lanes.at[sx][lane] = static_cast<int32_t>(cell % 8);
      lanes.in[sx][cell / 8][lane] = -1;
    }
  }
  return lanes;
}

template <uint32_t Factor>
constexpr BlockLanes<Factor> block_lanes_of = block_lanes<Factor>();

// Whether any of rows grid rows of columns cells each, from cells on, is one of the many.
TONE_AVX2 inline bool any_many_avx2(const uint32_t* cells, size_t stride, uint32_t rows,
                                    uint32_t columns) {
  // A cell less one is below cell_hit - 1 for the many alone (an empty cell wraps round).
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i least_counted = _mm256_set1_epi32(static_cast<int>(density::cell_hit - 1));
  __m256i many = _mm256_setzero_si256();
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < columns; c += 8) {
      const __m256i cell = _mm256_sub_epi32(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + r * stride + c)), one);
      many = _mm256_or_si256(many, _mm256_xor_si256(_mm256_max_epu32(cell, least_counted), cell));
    }
  }
  return _mm256_testz_si256(many, many) == 0;
}

// Most cells of most pictures hold fewer than 16 hits: their lights are taken from two vectors,
// not gathered from the table.
constexpr uint32_t small_counts = 16;

struct SmallLights {
  __m256 first, next;
};

TONE_AVX2 inline SmallLights small_lights(const ToneMap& tone) {
  alignas(32) float lights[small_counts] = {};
  const size_t known = std::min<size_t>(small_counts, tone.brightness_table.size());
  std::copy_n(tone.brightness_table.begin(), known, lights);
  return {_mm256_load_ps(lights), _mm256_load_ps(lights + 8)};
}

// Eight picture pixels from pixel x of the row whose grid rows start at cell top, unless one of
// their cells is of the many: then false, and nothing written.
template <uint32_t Factor>
TONE_AVX2 inline bool pixels_avx2(const ToneMap& tone, const SmallLights& small, size_t top,
                                  uint32_t x, uint8_t* out) {
  const uint32_t* cells = tone.grid->cells.data();
  const size_t stride = tone.grid->width;
  if (any_many_avx2(cells + top + size_t{x} * Factor, stride, Factor, 8 * Factor)) return false;
  const auto* ramp = reinterpret_cast<const int*>(tone.ramp_words.data());
  const BlockLanes<Factor>& lanes = block_lanes_of<Factor>;
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i byte = _mm256_set1_epi32(255);
  __m256 red = _mm256_setzero_ps(), green = red, blue = red, light_sum = red;
#pragma GCC unroll 4
  for (uint32_t sy = 0; sy < Factor; ++sy) {
    const uint32_t* row = cells + top + sy * stride + size_t{x} * Factor;
    __m256i parts[Factor];
#pragma GCC unroll 4
    for (uint32_t r = 0; r < Factor; ++r) {
      parts[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8 * r));
    }
#pragma GCC unroll 4
    for (uint32_t sx = 0; sx < Factor; ++sx) {
      const __m256i place_in = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.at[sx]));
      __m256i cell = _mm256_permutevar8x32_epi32(parts[0], place_in);
#pragma GCC unroll 4
      for (uint32_t r = 1; r < Factor; ++r) {
        const __m256i in = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.in[sx][r]));
        cell = _mm256_blendv_epi8(cell, _mm256_permutevar8x32_epi32(parts[r], place_in), in);
      }
      const __m256i count = _mm256_srli_epi32(cell, 20);
      __m256 light;
      if (_mm256_testz_si256(count, _mm256_set1_epi32(~int{small_counts - 1})) != 0) {
        // The first eight lights, or the next where the count's bit 3 (moved to the sign) is set.
        const __m256 above = _mm256_castsi256_ps(_mm256_slli_epi32(count, 28));
        light = _mm256_blendv_ps(_mm256_permutevar8x32_ps(small.first, count),
                                 _mm256_permutevar8x32_ps(small.next, count), above);
      } else {
        light = _mm256_i32gather_ps(tone.brightness_table.data(), count, 4);
      }
      const __m256i rounded = _mm256_add_epi32(
          _mm256_and_si256(cell, _mm256_set1_epi32(color_mask)), _mm256_srli_epi32(count, 1));
      const __m256 mean = _mm256_div_ps(_mm256_cvtepi32_ps(rounded),
                                        _mm256_cvtepi32_ps(_mm256_max_epu32(count, one)));
      const __m256i place = _mm256_min_epi32(_mm256_cvttps_epi32(mean), byte);
      const __m256i color = _mm256_i32gather_epi32(ramp, place, 4);
      red = _mm256_add_ps(red,
                          _mm256_mul_ps(light, _mm256_cvtepi32_ps(_mm256_and_si256(color, byte))));
      green = _mm256_add_ps(green, _mm256_mul_ps(light, _mm256_cvtepi32_ps(_mm256_and_si256(
                                                            _mm256_srli_epi32(color, 8), byte))));
      blue = _mm256_add_ps(blue,
                           _mm256_mul_ps(light, _mm256_cvtepi32_ps(_mm256_srli_epi32(color, 16))));
      light_sum = _mm256_add_ps(light_sum, light);
    }
  }

  // As put_pixel makes them, and the ground where no light fell.
  const __m256 per_sample = _mm256_set1_ps(1.0f / static_cast<float>(Factor * Factor));
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256 most = _mm256_set1_ps(255.0f);
  const __m256 sums[3] = {red, green, blue};
  __m256i word = _mm256_setzero_si256();
  if (tone.look.transparent) {
    const __m256 lit = _mm256_cmp_ps(light_sum, _mm256_setzero_ps(), _CMP_GT_OQ);
    for (int c = 0; c < 3; ++c) {
      const __m256 color = _mm256_and_ps(lit, _mm256_div_ps(sums[c], light_sum));
      const __m256 value = _mm256_min_ps(_mm256_add_ps(color, half), most);
      word = _mm256_or_si256(word, _mm256_slli_epi32(_mm256_cvttps_epi32(value), 8 * c));
    }
    const __m256 alpha = _mm256_min_ps(
        _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(light_sum, per_sample), most), half), most);
    word = _mm256_or_si256(word, _mm256_slli_epi32(_mm256_cvttps_epi32(alpha), 24));
  } else {
    const __m256 light = _mm256_mul_ps(light_sum, per_sample);
    for (int c = 0; c < 3; ++c) {
      const __m256 ground = _mm256_set1_ps(tone.look.background[static_cast<size_t>(c)]);
      const __m256 value = _mm256_add_ps(_mm256_sub_ps(ground, _mm256_mul_ps(light, ground)),
                                         _mm256_mul_ps(sums[c], per_sample));
      // std::clamp's comparisons, in its order.
      const __m256 kept =
          _mm256_max_ps(_mm256_setzero_ps(), _mm256_min_ps(most, _mm256_add_ps(value, half)));
      word = _mm256_or_si256(word, _mm256_slli_epi32(_mm256_cvttps_epi32(kept), 8 * c));
    }
  }
  const Rgb& background = tone.look.background;
  const int ground_word =
      tone.look.transparent ? 0 : background[0] | background[1] << 8 | background[2] << 16;
  const __m256 unlit = _mm256_cmp_ps(light_sum, _mm256_setzero_ps(), _CMP_EQ_OQ);
  word = _mm256_blendv_epi8(word, _mm256_set1_epi32(ground_word), _mm256_castps_si256(unlit));
  if (tone.look.transparent) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), word);
    return true;
  }
  // Three bytes a pixel: each half's twelve, then the halves together.
  const __m256i squeeze = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                           0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(word, squeeze),
                                                     _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
  return true;
}

template <uint32_t Factor>
TONE_AVX2 void row_avx2(const ToneMap& tone, uint32_t y, uint8_t* rgb) {
  const DensityGrid& grid = *tone.grid;
  const size_t pixel_bytes = tone.look.transparent ? 4 : 3;
  const uint32_t width = grid.width / Factor;
  const size_t top = size_t{y} * Factor * grid.width;
  const SmallLights small = small_lights(tone);
  for (uint32_t x = 0; x < width; x += tone_ground_run) {
    const uint32_t run = std::min(tone_ground_run, width - x);
    if (!any_hit_avx2(grid.cells.data() + top + size_t{x} * Factor, grid.width, Factor,
                      run * Factor)) {
      ground_pixels(tone, run, rgb + x * pixel_bytes);
      continue;
    }
    uint32_t at = x;
    for (; at + 8 <= x + run; at += 8) {
      if (!pixels_avx2<Factor>(tone, small, top, at, rgb + at * pixel_bytes)) {
        portable_pixels(tone, top, at, at + 8, rgb);
      }
    }
    portable_pixels(tone, top, at, x + run, rgb);
  }
}

}  // namespace

void plain_row_avx2(const ToneMap& tone, uint32_t y, uint8_t* rgb) {
  switch (tone.factor) {
    case 1:
      return row_avx2<1>(tone, y, rgb);
    case 2:
      return row_avx2<2>(tone, y, rgb);
    case 3:
      return row_avx2<3>(tone, y, rgb);
    case 4:
      return row_avx2<4>(tone, y, rgb);
    default:
      return portable_pixels(tone, size_t{y} * tone.factor * tone.grid->width, 0,
                             tone.grid->width / tone.factor, rgb);
  }
}

#endif
