// The builds of the tone map's plain rows (not smoothed): the portable code and, on x86-64,
// vector builds taken where the processor has them. Every build makes the same float
// operations in the same order for each pixel, hence the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/tone_map.h"

enum class ToneBuild : uint8_t { portable, avx2, avx512 };

// The builds this processor runs, the portable one first and the widest last.
std::vector<ToneBuild> tone_builds();
ToneBuild widest_tone_build();

// Row y of a plain tone map, made by the given build (one of tone_builds()).
void plain_tone_row(const ToneMap& tone, uint32_t y, uint8_t* rgb, ToneBuild build);

// What the builds share.

constexpr uint32_t tone_ground_run = 16;  // picture pixels looked at as one for ground

// count pixels of ground, as put_pixel would make them.
void ground_pixels(const ToneMap& tone, uint32_t count, uint8_t* rgb);

// Pixels [from, end) of the picture row whose grid rows start at cell top, with no look for
// ground, into rgb (the row's first pixel).
void portable_pixels(const ToneMap& tone, size_t top, uint32_t from, uint32_t end, uint8_t* rgb);

#if defined(__x86_64__) && defined(__GNUC__)
// The vector builds sum each pixel's cells in the portable order (block row by block row, a
// product then a sum, never fused), an empty cell adding a light of +0 (the table's first
// entry) times a colour, which leaves every sum as it was: the sums start at +0 and no term is
// below 0. A group of pixels any of whose cells is one of the many is left to the portable code.
//
// The mean colour's place is floor(n / count), n the colour sum plus half the count, below
// 2^21, and count below 2^12 (taken as 1 for a cell without hits): both are exact in a float.
// The float quotient is n / count rounded by at most half a unit in its last place, which is
// below 2^-24 * 2^21 / count = 1 / (8 count); a quotient that is not a whole number lies at
// least 1 / count below the next one. So the float quotient's whole part is the floor.
#define TONE_WIDE_VECTORS 1
// The vector builds of a row that holds a hit (tone_row_avx2.cpp, tone_row_avx512.cpp).
void plain_row_avx2(const ToneMap& tone, uint32_t y, uint8_t* rgb);
void plain_row_avx512(const ToneMap& tone, uint32_t y, uint8_t* rgb);
#endif
