// render's pictures as 8-bit RGB PNG files, written a row at a time so that
// no picture-sized buffer is needed, and stopped between rows on request.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>

enum class PngWrite { written, failed, stopped };

// row(y) gives row y's 3 * width bytes (4 with alpha), rows asked for top to
// bottom. A failed write leaves errno telling why. progress(rows) is called after each row.
PngWrite write_rgb_png(std::FILE* file, uint32_t width, uint32_t height,
                       const std::function<const uint8_t*(uint32_t y)>& row,
                       const std::atomic<bool>& stop,
                       const std::function<void(uint32_t rows_done)>& progress, bool alpha = false);
