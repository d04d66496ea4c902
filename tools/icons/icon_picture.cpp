// Cutting the picture out of the screen and scaling it down exactly: all
// weights are whole numbers, so every build draws the same icons.
#include "tools/icons/icon_picture.h"

#include <algorithm>
#include <cstddef>

#include "screen/memory_screen.h"

namespace {

size_t offset(int width, int x, int y) {
  return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
}

// The part of source pixel i (spanning [i * size, (i + 1) * size)) that
// falls in target pixel j (spanning [j * side, (j + 1) * side)), in units
// of 1 / size source pixels.
int64_t overlap(int i, int j, int side, int size) {
  const int64_t low = std::max<int64_t>(int64_t{i} * size, int64_t{j} * side);
  const int64_t high = std::min<int64_t>(int64_t{i + 1} * size, int64_t{j + 1} * side);
  return std::max<int64_t>(0, high - low);
}

// a / b rounded to the nearest whole number (b > 0, a >= 0).
int64_t rounded_quotient(int64_t a, int64_t b) { return (2 * a + b) / (2 * b); }

// The colour of a screen pixel that is part of the picture; nullptr for a
// black one, which is background.
const Rgb6* content_color(int x, int y) {
  const Rgb6& c = memory_screen.palette[memory_screen.pixels[y][x] & 0x0F];
  return c.red == 0 && c.green == 0 && c.blue == 0 ? nullptr : &c;
}

// Each side of the square leaves this part of the picture's size free.
constexpr int margin_parts = 16;

}  // namespace

RgbaImage square_of_content(int rows) {
  rows = std::clamp(rows, 0, screen_height);
  int left = screen_width, right = -1, top = rows, bottom = -1;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      if (content_color(x, y) == nullptr) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  RgbaImage image;
  if (right < 0) return image;
  const int content_side = std::max(right - left + 1, bottom - top + 1);
  const int side = content_side + 2 * (content_side / margin_parts);
  const int x0 = left - (side - (right - left + 1)) / 2;
  const int y0 = top - (side - (bottom - top + 1)) / 2;
  image.width = side;
  image.height = side;
  image.rgba.assign(offset(side, 0, side), 0);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int sx = x0 + x;
      const int sy = y0 + y;
      if (sx < 0 || sx >= screen_width || sy < 0 || sy >= rows) continue;
      const Rgb6* c = content_color(sx, sy);
      if (c == nullptr) continue;
      uint8_t* pixel = &image.rgba[offset(side, x, y)];
      pixel[0] = widen_component(c->red);
      pixel[1] = widen_component(c->green);
      pixel[2] = widen_component(c->blue);
      pixel[3] = 255;
    }
  }
  return image;
}

RgbaImage scale_down(const RgbaImage& source, int size) {
  RgbaImage image;
  const int side = source.width;
  if (size <= 0 || side <= 0 || source.height != side) return image;
  image.width = size;
  image.height = size;
  image.rgba.assign(offset(size, 0, size), 0);
  const int64_t area = int64_t{side} * side * 255;  // a fully opaque target pixel's weight
  for (int ty = 0; ty < size; ++ty) {
    // The source rows and columns a target pixel touches.
    const int y_first = static_cast<int>(int64_t{ty} * side / size);
    const int y_last = static_cast<int>((int64_t{ty + 1} * side - 1) / size);
    for (int tx = 0; tx < size; ++tx) {
      const int x_first = static_cast<int>(int64_t{tx} * side / size);
      const int x_last = static_cast<int>((int64_t{tx + 1} * side - 1) / size);
      int64_t alpha = 0;  // sums of weight * alpha and weight * alpha * colour
      int64_t color[3] = {};
      for (int sy = y_first; sy <= y_last; ++sy) {
        const int64_t wy = overlap(sy, ty, side, size);
        for (int sx = x_first; sx <= x_last; ++sx) {
          const uint8_t* pixel = &source.rgba[offset(side, sx, sy)];
          if (pixel[3] == 0) continue;
          const int64_t weight = wy * overlap(sx, tx, side, size) * pixel[3];
          alpha += weight;
          for (int k = 0; k < 3; ++k) color[k] += weight * pixel[k];
        }
      }
      if (alpha == 0) continue;
      uint8_t* out = &image.rgba[offset(size, tx, ty)];
      for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(rounded_quotient(color[k], alpha));
      out[3] = static_cast<uint8_t>(rounded_quotient(alpha * 255, area));
    }
  }
  return image;
}

void raise_opacity(RgbaImage& image, int percent) {
  percent = std::clamp(percent, 0, 100);
  std::vector<uint8_t> alphas;
  for (size_t i = 3; i < image.rgba.size(); i += 4) {
    if (image.rgba[i] != 0) alphas.push_back(image.rgba[i]);
  }
  if (alphas.empty()) return;
  const size_t rank = alphas.size() * static_cast<size_t>(percent) / 100;
  std::nth_element(alphas.begin(), alphas.begin() + static_cast<ptrdiff_t>(rank), alphas.end());
  const int reference = alphas[std::min(rank, alphas.size() - 1)];
  for (size_t i = 3; i < image.rgba.size(); i += 4) {
    image.rgba[i] = static_cast<uint8_t>(std::min(255, image.rgba[i] * 255 / reference));
  }
}

void put_on_black(RgbaImage& image) {
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    uint8_t* pixel = &image.rgba[i];
    for (int k = 0; k < 3; ++k) {
      pixel[k] = static_cast<uint8_t>(rounded_quotient(int64_t{pixel[k]} * pixel[3], 255));
    }
    pixel[3] = 255;
  }
}
