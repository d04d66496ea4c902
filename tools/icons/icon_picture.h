// Icons from the in-memory screen: the picture's content cut out, made
// square and scaled down by area averaging, with black as transparency.
#pragma once
#include <cstdint>
#include <vector>

// 8-bit RGBA pixels, rows top to bottom, not premultiplied.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
};

// A square around every non-black pixel of the screen's rows 0 to
// rows - 1, centred on that content with a narrow margin; what lies outside
// the screen or is black is transparent. Empty when nothing is drawn.
RgbaImage square_of_content(int rows);

// source (square) scaled to size x size: each pixel the average of the
// source area it covers, weighted by how much of each source pixel lies in
// it, with transparent pixels adding coverage but no colour.
RgbaImage scale_down(const RgbaImage& source, int size);

// Thin lines and scattered dots cover little of a small pixel; this makes
// the opacity that percent of the non-transparent pixels stay below (or
// reach) fully opaque and scales the rest alike.
void raise_opacity(RgbaImage& image, int percent);

// The image over a black background, opaque everywhere.
void put_on_black(RgbaImage& image);
