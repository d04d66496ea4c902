// Each band is compressed with a dictionary of its own and ends on a byte
// boundary (a sync flush), the last with the final block; the zlib stream's
// checksum is combined from the bands'. Rows are unfiltered, as dark grounds
// with fine points pack best and fastest so.
#include "render/picture_png.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

namespace {

constexpr size_t band_bytes = size_t{1} << 20;  // of rows, before compression
constexpr int compression_level = 3;  // nearly as small as zlib's default of 6, far faster

struct Band {
  std::vector<uint8_t> rows;    // each row after its filter byte
  std::vector<uint8_t> packed;  // its piece of the deflate stream
  uLong adler = 0;
  bool failed = false;
};

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(value >> shift));
}

bool write_chunk(std::FILE* file, const char* type, const uint8_t* data, size_t size) {
  std::vector<uint8_t> head;
  put_u32(head, static_cast<uint32_t>(size));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (size > 0) crc = crc32_z(crc, data, size);
  std::vector<uint8_t> tail;
  put_u32(tail, static_cast<uint32_t>(crc));
  return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
         (size == 0 || std::fwrite(data, 1, size, file) == size) &&
         std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

void pack(Band& band, bool last) {
  z_stream z{};
  if (deflateInit2(&z, compression_level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    band.failed = true;
    return;
  }
  band.packed.resize(deflateBound(&z, static_cast<uLong>(band.rows.size())) + 16);
  z.next_in = band.rows.data();
  z.avail_in = static_cast<uInt>(band.rows.size());
  z.next_out = band.packed.data();
  z.avail_out = static_cast<uInt>(band.packed.size());
  const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  band.failed = last ? result != Z_STREAM_END : result != Z_OK || z.avail_in != 0;
  band.packed.resize(band.packed.size() - z.avail_out);
  deflateEnd(&z);
  band.adler = adler32_z(adler32(0, nullptr, 0), band.rows.data(), band.rows.size());
}

}  // namespace

PngWrite write_png_bands(std::FILE* file, uint32_t width, uint32_t height, uint32_t pixel_bytes,
                         unsigned threads,
                         const std::function<void(uint32_t y, uint8_t* row)>& fill,
                         const std::atomic<bool>& stop,
                         const std::function<void(uint32_t rows_done)>& progress) {
  const size_t row_bytes = size_t{width} * pixel_bytes + 1;
  const auto band_rows =
      static_cast<uint32_t>(std::clamp<size_t>(band_bytes / row_bytes, 1, height));
  const uint32_t bands = (height + band_rows - 1) / band_rows;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned at_once = std::clamp(threads, 1u, std::min(cores, bands));

  std::vector<uint8_t> header;
  header.insert(header.end(), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) {
    return PngWrite::failed;
  }
  std::vector<uint8_t> ihdr;
  put_u32(ihdr, width);
  put_u32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(pixel_bytes == 4 ? 6 : 2), 0, 0, 0});
  const uint8_t zlib_header[2] = {0x78, 0x5e};  // deflate, 32 KB window, a fast level
  if (!write_chunk(file, "IHDR", ihdr.data(), ihdr.size()) ||
      !write_chunk(file, "IDAT", zlib_header, sizeof zlib_header)) {
    return PngWrite::failed;
  }

  uLong adler = adler32(0, nullptr, 0);
  std::vector<Band> group(at_once);
  for (uint32_t first = 0; first < bands; first += at_once) {
    if (stop.load(std::memory_order_relaxed)) return PngWrite::stopped;
    const uint32_t count = std::min<uint32_t>(at_once, bands - first);
    const auto work = [&](uint32_t i) {
      Band& band = group[i];
      const uint32_t top = (first + i) * band_rows;
      const uint32_t rows = std::min(band_rows, height - top);
      band.rows.assign(rows * row_bytes, 0);
      for (uint32_t r = 0; r < rows; ++r) fill(top + r, band.rows.data() + r * row_bytes + 1);
      pack(band, first + i + 1 == bands);
    };
    {
      std::vector<std::jthread> helpers;
      for (uint32_t i = 1; i < count; ++i) helpers.emplace_back(work, i);
      work(0);
    }
    for (uint32_t i = 0; i < count; ++i) {
      Band& band = group[i];
      if (band.failed) {
        errno = ENOMEM;
        return PngWrite::failed;
      }
      adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rows.size()));
      if (!write_chunk(file, "IDAT", band.packed.data(), band.packed.size())) {
        return PngWrite::failed;
      }
    }
    if (progress) progress(std::min(height, (first + count) * band_rows));
  }
  std::vector<uint8_t> trailer;
  put_u32(trailer, static_cast<uint32_t>(adler));
  if (!write_chunk(file, "IDAT", trailer.data(), trailer.size()) ||
      !write_chunk(file, "IEND", nullptr, 0) || std::fflush(file) != 0) {
    return PngWrite::failed;
  }
  return PngWrite::written;
}
