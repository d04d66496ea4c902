// render's pictures as 8-bit PNG files, written by bands of rows on several
// threads: each band's rows are made and compressed on a thread of its own as
// a piece of one deflate stream, and the pieces are written in order. The
// bands depend only on the picture's width, so the file is the same for any
// number of threads. The stop request is looked at between bands.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>

enum class PngWrite { written, failed, stopped };

// fill(y, row) puts row y's pixel_bytes * width bytes (3: RGB, 4: RGBA) into row; it is called
// from up to threads threads at once, for different rows. progress(rows) is called on the
// caller's thread as bands are written. A failed write leaves errno telling why.
PngWrite write_png_bands(std::FILE* file, uint32_t width, uint32_t height, uint32_t pixel_bytes,
                         unsigned threads,
                         const std::function<void(uint32_t y, uint8_t* row)>& fill,
                         const std::atomic<bool>& stop,
                         const std::function<void(uint32_t rows_done)>& progress);
