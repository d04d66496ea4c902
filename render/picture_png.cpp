// Each band is compressed with a dictionary of its own and ends on a byte
// boundary (a full flush), the last with the final block; the zlib stream's
// checksum is combined from the bands'. Rows are unfiltered and packed by
// ISA-L's fastest level, in vector registers: three to five times as fast as
// zlib packing by runs alone, and a little smaller, on dense posters and on
// dark grounds with fine points alike. Threads take the next band as they finish one, checksums of
// its chunk included; the caller's thread writes the bands in order as they come.
#include "render/picture_png.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/uninitialised_array.h"

namespace {

constexpr size_t band_bytes = size_t{1} << 20;  // of rows, before compression
constexpr unsigned bands_ahead = 2;  // bands a thread may be ahead of the writing, for memory

// Room for packed bytes, left as the system gives it: ISA-L writes only what it packs, so most of
// a fresh room that a sparse picture's band leaves unused is never touched.
struct PackedRoom {
  std::unique_ptr<uint8_t[]> bytes;
  size_t room = 0, size = 0;

  PackedRoom() = default;
  PackedRoom(PackedRoom&& other) noexcept
      : bytes(std::move(other.bytes)),
        room(std::exchange(other.room, 0)),
        size(std::exchange(other.size, 0)) {}
  PackedRoom& operator=(PackedRoom&& other) noexcept {
    bytes = std::move(other.bytes);
    room = std::exchange(other.room, 0);
    size = std::exchange(other.size, 0);
    return *this;
  }

  uint8_t* data() { return bytes.get(); }
  // Room for at least `wanted` bytes, keeping the first `kept`.
  void make_room(size_t wanted, size_t kept) {
    if (room >= wanted) return;
    std::unique_ptr<uint8_t[]> more = uninitialised_array<uint8_t>(wanted);
    if (kept > 0) std::memcpy(more.get(), bytes.get(), kept);
    bytes = std::move(more);
    room = wanted;
  }
};

struct Band {
  PackedRoom packed;    // its piece of the deflate stream
  uLong chunk_crc = 0;  // of its IDAT chunk, worked out beside the others
  uLong adler = 0;
  size_t size = 0;  // of its rows, filter bytes included
  bool done = false, failed = false;
};

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(value >> shift));
}

uLong chunk_crc(const char* type, const uint8_t* data, size_t size) {
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  return size > 0 ? crc32_z(crc, data, size) : crc;
}

bool write_chunk(std::FILE* file, const char* type, const uint8_t* data, size_t size, uLong crc) {
  std::vector<uint8_t> head;
  put_u32(head, static_cast<uint32_t>(size));
  head.insert(head.end(), type, type + 4);
  std::vector<uint8_t> tail;
  put_u32(tail, static_cast<uint32_t>(crc));
  return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
         (size == 0 || std::fwrite(data, 1, size, file) == size) &&
         std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

bool write_chunk(std::FILE* file, const char* type, const uint8_t* data, size_t size) {
  return write_chunk(file, type, data, size, chunk_crc(type, data, size));
}

// A thread's deflate stream, set up once and started afresh for each band, so that its history
// and tables are the same memory for every band and not fresh pages each time, which the
// system must zero. Its room is written before the compressor sees it: a read of fresh pages
// first would map the system's shared zero page, which the write must then replace, flushing
// the address translations of every core the threads run on.
class BandPacker {
 public:
  BandPacker()
      : stream_(std::make_unique<isal_zstream>()),
        tables_(std::make_unique<uint8_t[]>(ISAL_DEF_LVL1_DEFAULT)) {}

  void pack(std::vector<uint8_t>& rows, Band& band, bool last) {
    isal_zstream& z = *stream_;
    isal_deflate_init(&z);
    z.level = 1;
    z.level_buf = tables_.get();
    z.level_buf_size = ISAL_DEF_LVL1_DEFAULT;
    z.gzip_flag = IGZIP_DEFLATE;
    // A band ends on a byte with nothing of it needed after (a full flush), the last with the
    // final block.
    z.flush = FULL_FLUSH;
    z.end_of_stream = last ? 1 : 0;
    z.next_in = rows.data();
    z.avail_in = static_cast<uint32_t>(rows.size());
    band.size = rows.size();
    // Stored blocks at worst, a few bytes each for up to 64 K.
    PackedRoom& out = band.packed;
    out.make_room(rows.size() + rows.size() / 64 + 1024, 0);
    size_t packed = 0;
    for (;;) {
      z.next_out = out.data() + packed;
      z.avail_out = static_cast<uint32_t>(out.room - packed);
      if (isal_deflate(&z) != COMP_OK) {
        band.failed = true;
        return;
      }
      packed = out.room - z.avail_out;
      if (z.avail_in == 0 && z.avail_out > 0) break;
      out.make_room(out.room * 2, packed);
    }
    out.size = packed;
    band.adler = adler32_z(adler32(0, nullptr, 0), rows.data(), rows.size());
    band.chunk_crc = chunk_crc("IDAT", out.data(), out.size);
  }

 private:
  std::unique_ptr<isal_zstream> stream_;  // large: a history and a hash table
  std::unique_ptr<uint8_t[]> tables_;     // the fast level's own
};

// The bands of a picture, made by threads that each take the next one, and handed to the
// writer in order.
class BandQueue {
 public:
  BandQueue(uint32_t bands, unsigned threads) : bands_(bands), ahead_(threads * bands_ahead) {}

  // The next band for a thread to make, or none once all are taken or the writing ended.
  std::optional<uint32_t> take(const std::atomic<bool>& stop) {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [&] { return ended_ || next_ < written_ + ahead_; });
    if (ended_ || next_ >= bands_.size() || stop.load(std::memory_order_relaxed)) return {};
    return next_++;
  }
  void made(uint32_t band, Band&& made) {
    std::lock_guard lock(lock_);
    bands_[band] = std::move(made);
    bands_[band].done = true;
    changed_.notify_all();
  }
  // The band to write next, once made; false when the threads stopped before it.
  bool wait_for(uint32_t band, unsigned& running) {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [&] { return bands_[band].done || running_out_ == running; });
    return bands_[band].done;
  }
  Band& band(uint32_t b) { return bands_[b]; }
  // Room for a band's packed bytes: that of a band written, once there is one.
  PackedRoom spare_room() {
    std::lock_guard lock(lock_);
    if (spare_.empty()) return {};
    PackedRoom room = std::move(spare_.back());
    spare_.pop_back();
    return room;
  }
  void written(uint32_t band) {
    std::lock_guard lock(lock_);
    spare_.push_back(std::move(bands_[band].packed));
    bands_[band] = Band{};
    written_ = band + 1;
    changed_.notify_all();
  }
  void thread_done() {
    std::lock_guard lock(lock_);
    ++running_out_;
    changed_.notify_all();
  }
  void end() {
    std::lock_guard lock(lock_);
    ended_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Band> bands_;
  std::vector<PackedRoom> spare_;  // the packed bytes' room of bands written
  size_t ahead_;
  uint32_t next_ = 0, written_ = 0;
  unsigned running_out_ = 0;  // threads that took their last band
  bool ended_ = false;
};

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
  const uint8_t zlib_header[2] = {0x78, 0x01};  // deflate, 32 KB window, the fastest level
  if (!write_chunk(file, "IHDR", ihdr.data(), ihdr.size()) ||
      !write_chunk(file, "IDAT", zlib_header, sizeof zlib_header)) {
    return PngWrite::failed;
  }

  BandQueue queue(bands, at_once);
  const auto make_bands = [&] {
    std::vector<uint8_t> rows;
    BandPacker packer;
    while (const std::optional<uint32_t> b = queue.take(stop)) {
      const uint32_t top = *b * band_rows;
      const uint32_t count = std::min(band_rows, height - top);
      Band band;
      band.packed = queue.spare_room();
      try {
        rows.assign(count * row_bytes, 0);
        for (uint32_t r = 0; r < count; ++r) fill(top + r, rows.data() + r * row_bytes + 1);
        packer.pack(rows, band, *b + 1 == bands);
      } catch (const std::bad_alloc&) {
        band.failed = true;
      }
      queue.made(*b, std::move(band));
    }
    queue.thread_done();
  };
  std::vector<std::jthread> makers;
  unsigned running = 0;
  for (unsigned t = 0; t < at_once; ++t) {
    try {
      makers.emplace_back(make_bands);
      ++running;
    } catch (const std::system_error&) {
      if (running == 0) throw;
      break;  // the threads there are make every band
    }
  }
  // Ends the threads, and with them the run, keeping errno as the failure left it.
  const auto end = [&](PngWrite result) {
    const int reason = errno;
    queue.end();
    for (std::jthread& maker : makers) maker.join();
    errno = reason;
    return result;
  };
  uLong adler = adler32(0, nullptr, 0);
  for (uint32_t b = 0; b < bands; ++b) {
    if (!queue.wait_for(b, running)) return end(PngWrite::stopped);
    Band& band = queue.band(b);
    if (band.failed) {
      errno = ENOMEM;
      return end(PngWrite::failed);
    }
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.size));
    if (!write_chunk(file, "IDAT", band.packed.data(), band.packed.size, band.chunk_crc)) {
      return end(PngWrite::failed);
    }
    queue.written(b);
    if (progress) progress(std::min(height, (b + 1) * band_rows));
  }
  end(PngWrite::written);
  std::vector<uint8_t> trailer;
  put_u32(trailer, static_cast<uint32_t>(adler));
  if (!write_chunk(file, "IDAT", trailer.data(), trailer.size()) ||
      !write_chunk(file, "IEND", nullptr, 0) || std::fflush(file) != 0) {
    return PngWrite::failed;
  }
  return PngWrite::written;
}
