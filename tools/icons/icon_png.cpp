// Icon files written whole, through the screen's PNG routine: it adds no time
// stamp or other chunk that would make two builds' icons differ.
#include "tools/icons/icon_png.h"

#include <cerrno>
#include <cstdio>

#include "screen/png_writer.h"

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
  const size_t row_bytes = static_cast<size_t>(image.width) * 4;
  return write_whole_file(path, [&](std::FILE* file) {
    return write_png_rows(file, image.width, image.height, PngPixels::rgba,
                          [&](int y) { return &image.rgba[static_cast<size_t>(y) * row_bytes]; });
  });
}
