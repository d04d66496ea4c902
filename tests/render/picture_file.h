// render's PNG pictures read back as 8-bit RGBA, and what the poster tests
// look for in them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct RgbaPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;

  std::array<int, 4> at(uint32_t x, uint32_t y) const {
    const size_t i = (size_t{y} * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
  // Not the black ground.
  bool lit(uint32_t x, uint32_t y) const {
    const auto p = at(x, y);
    return p[0] + p[1] + p[2] > 24;
  }
};

// False when the file is not a PNG that libpng can read.
bool read_picture(const std::string& path, RgbaPicture& picture);
