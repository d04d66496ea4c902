// PNG pictures through libpng: the in-memory screen, and the routine that
// writes any 8-bit picture row by row.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>

// 640 x 480, 8-bit RGB, each 6-bit component widened as (c << 2) | (c >> 4).
// Returns false (with a message on standard error) when the file cannot be written.
bool write_screen_png(const char* path);

// The same picture into a file that is already open, which stays open. Returns
// false, printing nothing, when a write fails; errno then tells why.
bool write_screen_png_to(std::FILE* file);

// The same picture scale times as wide and as high (scale 1 to 16), each
// screen pixel a square of scale x scale; scale 1 writes what
// write_screen_png_to writes.
bool write_scaled_screen_png_to(std::FILE* file, int scale);

enum class PngPixels { rgb, rgba };  // 3 or 4 bytes a pixel

// How the rows are packed: libpng's choice of filter for each row and
// zlib's default level, or, for large pictures, unfiltered at a lower level.
struct PngPacking {
  bool unfiltered = false;
  int compression_level = -1;  // -1: zlib's default
};

// A width x height picture of 8-bit samples, with no time stamp or other
// optional chunk, into a file that is already open and stays open; row(y)
// gives row y's bytes, rows asked for top to bottom, or nullptr to stop
// there. Returns false, printing nothing, when a write fails or row stopped
// it; errno then tells why (ECANCELED for a stop).
bool write_png_rows(std::FILE* file, int width, int height, PngPixels pixels,
                    const std::function<const uint8_t*(int y)>& row, PngPacking packing = {});
