// PNG pictures through libpng; the screen's palette indices become 8-bit RGB.
#include "screen/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "screen/memory_screen.h"

namespace {

// At this scale the picture is 10240 x 7680 and one line of it takes 30720 bytes.
constexpr int largest_png_scale = 16;

// libpng reports through its error callback; the callers say what failed.
[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Empty on purpose: given no callback, libpng would print its warnings on standard error.
void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

// Errors inside libpng jump back to the setjmp below instead of returning, so every way out after
// it passes a png_destroy_write_struct.
bool write_png_rows(std::FILE* file, int width, int height, PngPixels pixels,
                    const std::function<const uint8_t*(int y)>& row, PngPacking packing) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
  // A null info covers both failed creations, so one check serves.
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    errno = ENOMEM;
    return false;
  }
  const int color_type = pixels == PngPixels::rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
  // Set before setjmp and read after a longjmp back to it: volatile.
  volatile bool ok = true;
  volatile bool stopped = false;
  // Returns 0 when first called, and nonzero when on_png_error jumps back here from any libpng
  // call in the else branch.
  if (setjmp(png_jmpbuf(png))) {
    ok = false;
  } else {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Filter and level must be in place before the first row is compressed.
    if (packing.unfiltered) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    if (packing.compression_level >= 0) png_set_compression_level(png, packing.compression_level);
    png_write_info(png, info);
    for (int y = 0; y < height && !stopped; ++y) {
      const uint8_t* bytes = row(y);
      if (bytes == nullptr) {
        stopped = true;
      } else {
        png_write_row(png, bytes);
      }
    }
    // A stopped picture gets no end chunk, so what is left in the file is incomplete.
    if (!stopped) png_write_end(png, nullptr);
  }
  if (stopped) {
    png_destroy_write_struct(&png, &info);
    errno = ECANCELED;
    return false;
  }
  // Freeing libpng's memory may change errno, which must still tell why a write failed.
  const int saved_errno = errno;
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail only now, as on a full disk; returning at once keeps the errno of the
  // flush.
  if (ok && std::fflush(file) != 0) return false;
  if (ok && std::ferror(file)) ok = false;
  errno = saved_errno;
  return ok;
}

bool write_screen_png_to(std::FILE* file) { return write_scaled_screen_png_to(file, 1); }

bool write_scaled_screen_png_to(std::FILE* file, int scale) {
  if (scale < 1 || scale > largest_png_scale) {
    errno = EINVAL;
    return false;
  }
  // Converted once per picture, so a pixel costs only a lookup; a component of 63 becomes 252 | 3
  // = 255.
  uint8_t rgb[screen_color_count][3];
  for (int i = 0; i < screen_color_count; ++i) {
    const Rgb6& c = memory_screen.palette[i];
    rgb[i][0] = widen_component(c.red);
    rgb[i][1] = widen_component(c.green);
    rgb[i][2] = widen_component(c.blue);
  }
  const auto width = static_cast<size_t>(screen_width) * static_cast<size_t>(scale);
  std::vector<uint8_t> line(width * 3);
  // Rows come top to bottom, so each screen row is widened once for its
  // scale rows.
  return write_png_rows(file, screen_width * scale, screen_height * scale, PngPixels::rgb,
                        [&](int y) {
                          // At scale 3, rows 0, 1 and 2 share screen row 0, and y = 3 refills the
                          // line from screen row 1.
                          if (y % scale == 0) {
                            const uint8_t* pixels = memory_screen.pixels[y / scale];
                            uint8_t* out = line.data();
                            for (int x = 0; x < screen_width; ++x) {
                              // The mask keeps the index within 0 to 15.
                              const uint8_t* color = rgb[pixels[x] & 0x0f];
                              for (int copy = 0; copy < scale; ++copy, out += 3) {
                                std::memcpy(out, color, 3);
                              }
                            }
                          }
                          return line.data();
                        });
}

bool write_screen_png(const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "Cannot write %s: %s\n", path, std::strerror(errno));
    return false;
  }
  bool ok = write_screen_png_to(file);
  // Closed even after a failed write; a failure to close counts as well.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "Cannot write %s\n", path);
  return ok;
}
