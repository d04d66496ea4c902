// The tone map's plain rows with AVX-512: a run of sixteen picture pixels side by side (a
// shorter run at a row's end with masked loads and stores), each lane making the portable
// code's float operations for its pixel in the same order (see tone_rows.h).
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 header makes its undefined vectors by initialising them from themselves,
// which its own -Wmaybe-uninitialized then takes for a read of nothing (GCC bug 105593).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "render/tone_rows.h"

#ifdef TONE_WIDE_VECTORS

#include <immintrin.h>

#include <algorithm>

#define TONE_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi")))

namespace {

constexpr uint32_t lanes = 16;
static_assert(lanes == tone_ground_run);

// Where each lane finds its cell of column sx in a block row of sixteen blocks of Factor cells,
// read as Factor vectors: cell lane Factor + sx, in the pair of vectors (2q, 2q + 1) whose
// 32 cells hold it.
template <uint32_t Factor>
struct BlockLanes {
  alignas(64) int32_t at[Factor][lanes] = {};
  uint16_t in_pair[Factor][(Factor + 1) / 2] = {};  // the lanes whose cells are in pair q
};

template <uint32_t Factor>
constexpr BlockLanes<Factor> block_lanes() {
  BlockLanes<Factor> block;
  for (uint32_t sx = 0; sx < Factor; ++sx) {
    for (uint32_t lane = 0; lane < lanes; ++lane) {
      const uint32_t cell = lane * Factor + sx;
      block.at[sx][lane] = static_cast<int32_t>(cell);
      block.in_pair[sx][cell / 32] |= static_cast<uint16_t>(1u << lane);
    }
  }
  return block;
}

template <uint32_t Factor>
constexpr BlockLanes<Factor> block_lanes_of = block_lanes<Factor>();

// Most cells of most pictures hold fewer than 64 hits: their lights come from four vectors, not
// gathered from the table.
constexpr uint32_t small_counts = 64;

struct SmallLights {
  __m512 light[4];
};

TONE_AVX512 inline SmallLights small_lights(const ToneMap& tone) {
  alignas(64) float lights[small_counts] = {};
  const size_t known = std::min<size_t>(small_counts, tone.brightness_table.size());
  std::copy_n(tone.brightness_table.begin(), known, lights);
  return {{_mm512_load_ps(lights), _mm512_load_ps(lights + 16), _mm512_load_ps(lights + 32),
           _mm512_load_ps(lights + 48)}};
}

// The ramp's reds, greens and blues, 256 bytes each in four vectors, looked up 128 bytes at a
// time (VBMI's permutes of bytes) instead of gathered.
struct RampPlanes {
  __m512i plane[3][4];
};

TONE_AVX512 inline RampPlanes ramp_planes(const ToneMap& tone) {
  alignas(64) uint8_t bytes[3][256];
  for (size_t place = 0; place < 256; ++place) {
    for (size_t c = 0; c < 3; ++c) bytes[c][place] = tone.ramp[place][c];
  }
  RampPlanes planes;
  for (size_t c = 0; c < 3; ++c) {
    for (size_t q = 0; q < 4; ++q) planes.plane[c][q] = _mm512_load_si512(bytes[c] + 64 * q);
  }
  return planes;
}

// The colour of the ramp at each lane's place (0 to 255), channel c, as floats.
TONE_AVX512 inline __m512 ramp_channel(const RampPlanes& planes, size_t c, __m512i places,
                                       __mmask64 upper) {
  const __m512i lower_half =
      _mm512_permutex2var_epi8(planes.plane[c][0], places, planes.plane[c][1]);
  const __m512i upper_half =
      _mm512_permutex2var_epi8(planes.plane[c][2], places, planes.plane[c][3]);
  const __m512i bytes = _mm512_mask_blend_epi8(upper, lower_half, upper_half);
  return _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(_mm512_castsi512_si128(bytes)));
}

// The lanes' cells of column sx, from a block row's Factor vectors.
template <uint32_t Factor>
TONE_AVX512 inline __m512i column_cells(const __m512i (&parts)[Factor], uint32_t sx) {
  const BlockLanes<Factor>& block = block_lanes_of<Factor>;
  const __m512i at = _mm512_load_si512(block.at[sx]);
  if constexpr (Factor == 1) {
    return parts[0];
  } else {
    __m512i cells = _mm512_permutex2var_epi32(parts[0], at, parts[1]);
    if constexpr (Factor == 3) {
      cells = _mm512_mask_permutexvar_epi32(cells, block.in_pair[sx][1], at, parts[2]);
    } else if constexpr (Factor == 4) {
      cells = _mm512_mask_mov_epi32(cells, block.in_pair[sx][1],
                                    _mm512_permutex2var_epi32(parts[2], at, parts[3]));
    }
    return cells;
  }
}

// The run of pixels from pixel x of the row whose grid rows start at cell top (run pixels,
// 1 to 16), unless one of their cells is of the many: then false, and nothing written.
template <uint32_t Factor>
TONE_AVX512 inline bool pixels_avx512(const ToneMap& tone, const SmallLights& small,
                                      const RampPlanes& planes, size_t top, uint32_t x,
                                      uint32_t run, uint8_t* out) {
  const uint32_t* cells = tone.grid->cells.data() + top + size_t{x} * Factor;
  const size_t stride = tone.grid->width;
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i byte = _mm512_set1_epi32(255);
  // The cells of a run's block row in Factor vectors, those past its end 0.
  __mmask16 loaded[Factor];
  for (uint32_t r = 0; r < Factor; ++r) {
    const uint32_t in_run = std::min(lanes, std::max(run * Factor, lanes * r) - lanes * r);
    loaded[r] = static_cast<__mmask16>((1u << in_run) - 1);
  }
  // A cell less one is below cell_hit - 1 for the many alone (an empty cell wraps round).
  const __m512i least_counted = _mm512_set1_epi32(static_cast<int>(density::cell_hit - 1));
  for (uint32_t sy = 0; sy < Factor; ++sy) {
    for (uint32_t r = 0; r < Factor; ++r) {
      const __m512i cell = _mm512_maskz_loadu_epi32(loaded[r], cells + sy * stride + lanes * r);
      if (_mm512_mask_cmplt_epu32_mask(loaded[r], _mm512_sub_epi32(cell, one), least_counted)) {
        return false;
      }
    }
  }

  __m512 red = _mm512_setzero_ps(), green = red, blue = red, light_sum = red;
#pragma GCC unroll 4
  for (uint32_t sy = 0; sy < Factor; ++sy) {
    __m512i parts[Factor];
#pragma GCC unroll 4
    for (uint32_t r = 0; r < Factor; ++r) {
      parts[r] = _mm512_maskz_loadu_epi32(loaded[r], cells + sy * stride + lanes * r);
    }
#pragma GCC unroll 4
    for (uint32_t sx = 0; sx < Factor; ++sx) {
      const __m512i cell = column_cells<Factor>(parts, sx);
      const __m512i count = _mm512_srli_epi32(cell, 20);
      __m512 light;
      if (_mm512_test_epi32_mask(count, _mm512_set1_epi32(~int{small_counts - 1})) == 0) {
        light = _mm512_mask_blend_ps(_mm512_test_epi32_mask(count, _mm512_set1_epi32(32)),
                                     _mm512_permutex2var_ps(small.light[0], count, small.light[1]),
                                     _mm512_permutex2var_ps(small.light[2], count, small.light[3]));
      } else {
        light = _mm512_i32gather_ps(count, tone.brightness_table.data(), 4);
      }
      const __m512i rounded = _mm512_add_epi32(
          _mm512_and_si512(cell, _mm512_set1_epi32(static_cast<int>(density::cell_color_mask))),
          _mm512_srli_epi32(count, 1));
      const __m512 mean = _mm512_div_ps(_mm512_cvtepi32_ps(rounded),
                                        _mm512_cvtepi32_ps(_mm512_max_epu32(count, one)));
      const __m512i place = _mm512_min_epi32(_mm512_cvttps_epi32(mean), byte);
      const __m512i places = _mm512_castsi128_si512(_mm512_cvtepi32_epi8(place));
      const __mmask64 upper = _mm512_movepi8_mask(places);
      red = _mm512_add_ps(red, _mm512_mul_ps(light, ramp_channel(planes, 0, places, upper)));
      green = _mm512_add_ps(green, _mm512_mul_ps(light, ramp_channel(planes, 1, places, upper)));
      blue = _mm512_add_ps(blue, _mm512_mul_ps(light, ramp_channel(planes, 2, places, upper)));
      light_sum = _mm512_add_ps(light_sum, light);
    }
  }

  // As put_pixel makes them, and the ground where no light fell.
  const __m512 per_sample = _mm512_set1_ps(1.0f / static_cast<float>(Factor * Factor));
  const __m512 half = _mm512_set1_ps(0.5f);
  const __m512 most = _mm512_set1_ps(255.0f);
  const __m512 sums[3] = {red, green, blue};
  __m512i word = _mm512_setzero_si512();
  if (tone.look.transparent) {
    const __mmask16 lit = _mm512_cmp_ps_mask(light_sum, _mm512_setzero_ps(), _CMP_GT_OQ);
    for (int c = 0; c < 3; ++c) {
      const __m512 color = _mm512_maskz_div_ps(lit, sums[c], light_sum);
      const __m512 value = _mm512_min_ps(_mm512_add_ps(color, half), most);
      word = _mm512_or_si512(word, _mm512_slli_epi32(_mm512_cvttps_epi32(value), 8 * c));
    }
    const __m512 alpha = _mm512_min_ps(
        _mm512_add_ps(_mm512_mul_ps(_mm512_mul_ps(light_sum, per_sample), most), half), most);
    word = _mm512_or_si512(word, _mm512_slli_epi32(_mm512_cvttps_epi32(alpha), 24));
  } else {
    const __m512 light = _mm512_mul_ps(light_sum, per_sample);
    for (int c = 0; c < 3; ++c) {
      const __m512 ground = _mm512_set1_ps(tone.look.background[static_cast<size_t>(c)]);
      const __m512 value = _mm512_add_ps(_mm512_sub_ps(ground, _mm512_mul_ps(light, ground)),
                                         _mm512_mul_ps(sums[c], per_sample));
      // std::clamp's comparisons, in its order.
      const __m512 kept =
          _mm512_max_ps(_mm512_setzero_ps(), _mm512_min_ps(most, _mm512_add_ps(value, half)));
      word = _mm512_or_si512(word, _mm512_slli_epi32(_mm512_cvttps_epi32(kept), 8 * c));
    }
  }
  const Rgb& background = tone.look.background;
  const int ground_word =
      tone.look.transparent ? 0 : background[0] | background[1] << 8 | background[2] << 16;
  const __mmask16 unlit = _mm512_cmp_ps_mask(light_sum, _mm512_setzero_ps(), _CMP_EQ_OQ);
  word = _mm512_mask_mov_epi32(word, unlit, _mm512_set1_epi32(ground_word));
  const __mmask16 in_run = static_cast<__mmask16>((1u << run) - 1);
  if (tone.look.transparent) {
    _mm512_mask_storeu_epi32(out, in_run, word);
    return true;
  }
  // Three bytes a pixel: each quarter's twelve, then the quarters together.
  const __m512i squeeze =
      _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
  const __m512i packed = _mm512_permutexvar_epi32(
      _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15),
      _mm512_shuffle_epi8(word, squeeze));
  _mm512_mask_storeu_epi8(out, (uint64_t{1} << (3 * run)) - 1, packed);
  return true;
}

template <uint32_t Factor>
TONE_AVX512 void row_avx512(const ToneMap& tone, uint32_t y, uint8_t* rgb) {
  const DensityGrid& grid = *tone.grid;
  const size_t pixel_bytes = tone.look.transparent ? 4 : 3;
  const uint32_t width = grid.width / Factor;
  const size_t top = size_t{y} * Factor * grid.width;
  const SmallLights small = small_lights(tone);
  const RampPlanes planes = ramp_planes(tone);
  for (uint32_t x = 0; x < width; x += lanes) {
    const uint32_t run = std::min(lanes, width - x);
    uint8_t* out = rgb + x * pixel_bytes;
    // Most of a picture is ground: a run of pixels whose cells are all zeros is skipped.
    __m512i any = _mm512_setzero_si512();
    for (uint32_t sy = 0; sy < Factor; ++sy) {
      const uint32_t* row = grid.cells.data() + top + sy * grid.width + size_t{x} * Factor;
      for (uint32_t r = 0; r < Factor; ++r) {
        const uint32_t in_run = std::min(lanes, std::max(run * Factor, lanes * r) - lanes * r);
        any = _mm512_or_si512(
            any,
            _mm512_maskz_loadu_epi32(static_cast<__mmask16>((1u << in_run) - 1), row + lanes * r));
      }
    }
    if (_mm512_test_epi32_mask(any, any) == 0) {
      ground_pixels(tone, run, out);
    } else if (!pixels_avx512<Factor>(tone, small, planes, top, x, run, out)) {
      portable_pixels(tone, top, x, x + run, rgb);
    }
  }
}

}  // namespace

void plain_row_avx512(const ToneMap& tone, uint32_t y, uint8_t* rgb) {
  switch (tone.factor) {
    case 1:
      return row_avx512<1>(tone, y, rgb);
    case 2:
      return row_avx512<2>(tone, y, rgb);
    case 3:
      return row_avx512<3>(tone, y, rgb);
    case 4:
      return row_avx512<4>(tone, y, rgb);
    default:
      return plain_row_avx2(tone, y, rgb);
  }
}

#endif
