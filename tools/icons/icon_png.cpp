// RGBA pictures through libpng, with no time stamp or other chunk that
// would make two builds' icons differ.
#include "tools/icons/icon_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>

namespace {

[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

bool write_png(const RgbaImage& image, std::FILE* file) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    errno = ENOMEM;
    return false;
  }
  bool ok = true;
  if (setjmp(png_jmpbuf(png))) {
    ok = false;
  } else {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
      png_write_row(png,
                    &image.rgba[static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4]);
    }
    png_write_end(png, nullptr);
  }
  const int saved_errno = errno;
  png_destroy_write_struct(&png, &info);
  errno = saved_errno;
  return ok;
}

}  // namespace

bool write_whole_file(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  const std::string partial = path + ".part";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = write(file) && std::ferror(file) == 0;
  int error = errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(partial.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    std::remove(partial.c_str());
    errno = error != 0 ? error : EIO;
  }
  return ok;
}

bool write_icon_png(const RgbaImage& image, const std::string& path) {
  return write_whole_file(path, [&](std::FILE* file) { return write_png(image, file); });
}
