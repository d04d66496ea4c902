// Saves the in-memory screen through libpng, converting each palette index
// to 8-bit RGB.
#include "screen/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "screen/memory_screen.h"

namespace {

// libpng reports through its error callback; the callers say what failed.
[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

bool write_screen_png_to(std::FILE* file) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    errno = ENOMEM;
    return false;
  }
  uint8_t rgb[screen_color_count][3];
  for (int i = 0; i < screen_color_count; ++i) {
    const Rgb6& c = memory_screen.palette[i];
    rgb[i][0] = widen_component(c.red);
    rgb[i][1] = widen_component(c.green);
    rgb[i][2] = widen_component(c.blue);
  }
  std::vector<png_byte> row(screen_width * 3);
  bool ok = true;
  if (setjmp(png_jmpbuf(png))) {
    ok = false;
  } else {
    png_init_io(png, file);
    png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        const uint8_t* color = rgb[memory_screen.pixels[y][x] & 0x0f];
        std::memcpy(&row[static_cast<size_t>(x) * 3], color, 3);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  const int saved_errno = errno;
  png_destroy_write_struct(&png, &info);
  if (ok && std::fflush(file) != 0) return false;
  if (ok && std::ferror(file)) ok = false;
  errno = saved_errno;
  return ok;
}

bool write_screen_png(const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "Cannot write %s: %s\n", path, std::strerror(errno));
    return false;
  }
  bool ok = write_screen_png_to(file);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "Cannot write %s\n", path);
  return ok;
}
