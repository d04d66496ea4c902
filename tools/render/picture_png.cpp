// libpng, set up as screen/png_writer.cpp sets it up but tuned for large
// pictures, with a look at the stop request before every row.
#include "tools/render/picture_png.h"

#include <png.h>

#include <cerrno>

namespace {

// Nearly as small as zlib's default of 6 for these pictures, in two thirds of the time.
constexpr int compression_level = 3;

// libpng reports through its error callback; the caller says what failed.
[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

PngWrite write_rgb_png(std::FILE* file, uint32_t width, uint32_t height,
                       const std::function<const uint8_t*(uint32_t y)>& row,
                       const std::atomic<bool>& stop,
                       const std::function<void(uint32_t rows_done)>& progress) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    errno = ENOMEM;
    return PngWrite::failed;
  }
  // Set before setjmp and only read after a longjmp back to it: volatile.
  volatile PngWrite result = PngWrite::written;
  if (setjmp(png_jmpbuf(png))) {
    result = PngWrite::failed;
  } else {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Pictures of a dark ground with fine points pack smaller unfiltered, and
    // much faster than with libpng's choice of filter per row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, compression_level);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height && result == PngWrite::written; ++y) {
      if (stop.load(std::memory_order_relaxed)) {
        result = PngWrite::stopped;
        break;
      }
      png_write_row(png, row(y));
      if (progress) progress(y + 1);
    }
    if (result == PngWrite::written) png_write_end(png, nullptr);
  }
  const int saved_errno = errno;
  png_destroy_write_struct(&png, &info);
  PngWrite outcome = result;
  if (outcome == PngWrite::written && (std::fflush(file) != 0 || std::ferror(file))) {
    outcome = PngWrite::failed;
  } else {
    errno = saved_errno;
  }
  return outcome;
}
