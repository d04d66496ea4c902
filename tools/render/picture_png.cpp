// render's pictures through the project's PNG routine, packed for large
// pictures, with a look at the stop request before every row.
#include "tools/render/picture_png.h"

#include "screen/png_writer.h"

namespace {

// Nearly as small as zlib's default of 6 for these pictures, in two thirds of the time.
constexpr int compression_level = 3;

}  // namespace

PngWrite write_rgb_png(std::FILE* file, uint32_t width, uint32_t height,
                       const std::function<const uint8_t*(uint32_t y)>& row,
                       const std::atomic<bool>& stop,
                       const std::function<void(uint32_t rows_done)>& progress, bool alpha) {
  bool stopped = false;
  // Pictures of a dark ground with fine points pack smaller unfiltered, and
  // much faster than with libpng's choice of filter per row.
  const bool written = write_png_rows(file, static_cast<int>(width), static_cast<int>(height),
                                      alpha ? PngPixels::rgba : PngPixels::rgb,
                                      [&](int y) -> const uint8_t* {
                                        if (y > 0 && progress) progress(static_cast<uint32_t>(y));
                                        if (stop.load(std::memory_order_relaxed)) {
                                          stopped = true;
                                          return nullptr;
                                        }
                                        return row(static_cast<uint32_t>(y));
                                      },
                                      {.unfiltered = true, .compression_level = compression_level});
  if (stopped) return PngWrite::stopped;
  if (!written) return PngWrite::failed;
  if (progress) progress(height);
  return PngWrite::written;
}
