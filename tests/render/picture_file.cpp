// Through libpng's simplified API, which turns any PNG into RGBA.
#include "tests/render/picture_file.h"

#include <png.h>

bool read_picture(const std::string& path, RgbaPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}
