// The PNG writer's bands read back by libpng as the rows they were made from, for pictures that
// pack well and for noise that does not pack at all, and the same file for any threads.
#include "render/picture_png.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/render/picture_file.h"

namespace {

// The byte of channel c of pixel (x, y) in each kind of picture.
enum class Kind { ground, gradient, noise };

uint8_t byte_of(Kind kind, uint32_t x, uint32_t y, uint32_t c) {
  switch (kind) {
    case Kind::ground:
      return 0;
    case Kind::gradient:
      return static_cast<uint8_t>((x + 2 * y + 85 * c) / 4);
    case Kind::noise:
      break;
  }
  uint32_t h = x * 73856093u ^ y * 19349663u ^ c * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return static_cast<uint8_t>(h >> 15);
}

struct Written {
  PngWrite result = PngWrite::failed;
  std::string bytes;
};

Written write(const std::string& path, Kind kind, uint32_t width, uint32_t height,
              uint32_t pixel_bytes, unsigned threads) {
  Written written;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return written;
  const std::atomic<bool> stop{false};
  uint32_t last_progress = 0;
  written.result = write_png_bands(
      file, width, height, pixel_bytes, threads,
      [&](uint32_t y, uint8_t* row) {
        for (uint32_t x = 0; x < width; ++x) {
          for (uint32_t c = 0; c < pixel_bytes; ++c)
            row[x * pixel_bytes + c] = byte_of(kind, x, y, c);
        }
      },
      stop, [&](uint32_t rows) { last_progress = rows; });
  std::fclose(file);
  EXPECT_EQ(last_progress, height);
  std::ifstream in(path, std::ios::binary);
  written.bytes.assign(std::istreambuf_iterator<char>(in), {});
  return written;
}

TEST(PicturePng, ReadsBackAsTheRowsInEveryBandForAnyThreads) {
  struct Case {
    Kind kind;
    uint32_t width, height, pixel_bytes;
  };
  // Several bands of 1 MB, the last one short; noise packs into stored blocks.
  const Case cases[] = {{Kind::ground, 1500, 700, 3},
                        {Kind::gradient, 1500, 700, 3},
                        {Kind::noise, 1500, 700, 3},
                        {Kind::noise, 640, 900, 4},
                        {Kind::gradient, 1, 1, 4}};
  const std::string path =
      (std::filesystem::temp_directory_path() / ("picture_png_test_" + std::to_string(getpid())))
          .string();
  for (const Case& c : cases) {
    const std::string what = std::to_string(static_cast<int>(c.kind)) + " " +
                             std::to_string(c.width) + "x" + std::to_string(c.height);
    const Written one = write(path, c.kind, c.width, c.height, c.pixel_bytes, 1);
    ASSERT_EQ(one.result, PngWrite::written) << what;
    RgbaPicture picture;
    ASSERT_TRUE(read_picture(path, picture)) << what;
    ASSERT_EQ(picture.width, c.width) << what;
    ASSERT_EQ(picture.height, c.height) << what;
    size_t wrong = 0;
    for (uint32_t y = 0; y < c.height; ++y) {
      for (uint32_t x = 0; x < c.width; ++x) {
        const auto p = picture.at(x, y);
        for (uint32_t ch = 0; ch < c.pixel_bytes; ++ch) {
          wrong += p[ch] != byte_of(c.kind, x, y, ch) ? 1 : 0;
        }
      }
    }
    EXPECT_EQ(wrong, 0u) << what;
    const Written eight = write(path, c.kind, c.width, c.height, c.pixel_bytes, 8);
    EXPECT_EQ(eight.bytes, one.bytes) << what << ": 8 threads";
  }
  std::filesystem::remove(path);
}

}  // namespace
