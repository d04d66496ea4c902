// The paint method's chunks, run by a pool of threads. Hits are binned by
// tile of the picture and each full bin kept under its tile's lock, every
// pixel keeping the hit of the highest point number: a maximum does not care
// about the order, so the picture is the same for any number of threads, and
// a tile's pixels are in the cache while its bin is kept.
#include "render/paint_method.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "designer/paint.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto progress_interval = std::chrono::milliseconds(100);

constexpr unsigned tile_shift = 16;  // 65536 pixels, 512 KB, at home in L2
// A thread's hits for a tile before they are kept: 16 bytes each, about 4 MB a thread in all.
constexpr size_t bins_budget_hits = size_t{1} << 18;
constexpr uint32_t most_bin_hits = 512, least_bin_hits = 16;

struct Shared {
  Shared(const PaintJob& j, std::vector<uint64_t>& p)
      : job(j),
        pixels(p),
        tiles((p.size() + (size_t{1} << tile_shift) - 1) >> tile_shift),
        locks(new std::mutex[tiles]) {}

  const PaintJob& job;
  std::vector<uint64_t>& pixels;
  size_t tiles;
  std::unique_ptr<std::mutex[]> locks;
  std::atomic<uint64_t> next_chunk{0};
  std::atomic<uint64_t> points_done{0};
};

struct Hit {
  uint32_t at = 0;  // within the tile (for a thread alone, in the picture)
  uint64_t value = 0;
};

// One thread's bins, a few MB whatever the picture; a thread alone keeps each hit at once.
class TileBins {
 public:
  TileBins(Shared& shared, bool alone)
      : shared_(shared),
        alone_(alone),
        capacity_(static_cast<uint32_t>(
            std::clamp<size_t>(bins_budget_hits / shared.tiles, least_bin_hits, most_bin_hits))),
        hits_(alone ? 0 : shared.tiles * capacity_),
        filled_(alone ? 0 : shared.tiles, 0) {}

  void add(size_t index, uint64_t value) {
    if (alone_) {
      // The pixel is asked for now and kept a few hits later, when its memory is at hand.
      __builtin_prefetch(&shared_.pixels[index], 1);
      Hit& waiting = pending_[next_pending_];
      keep_one(waiting.at, waiting.value);
      waiting = {static_cast<uint32_t>(index), value};
      next_pending_ = (next_pending_ + 1) % pending_.size();
      return;
    }
    const size_t tile = index >> tile_shift;
    uint32_t& filled = filled_[tile];
    hits_[tile * capacity_ + filled] = {static_cast<uint32_t>(index & ((1u << tile_shift) - 1)),
                                        value};
    if (++filled == capacity_) keep(tile);
  }

  void flush() {
    for (Hit& waiting : pending_) {
      keep_one(waiting.at, waiting.value);
      waiting = {};
    }
    for (size_t tile = 0; tile < filled_.size(); ++tile) {
      if (filled_[tile] > 0) keep(tile);
    }
  }

 private:
  void keep(size_t tile) {
    const Hit* hit = hits_.data() + tile * capacity_;
    const uint32_t count = filled_[tile];
    uint64_t* pixels = shared_.pixels.data() + (tile << tile_shift);
    {
      std::lock_guard lock(shared_.locks[tile]);
      for (uint32_t i = 0; i < count; ++i) {
        uint64_t& pixel = pixels[hit[i].at];
        pixel = std::max(pixel, hit[i].value);
      }
    }
    filled_[tile] = 0;
  }

  void keep_one(size_t index, uint64_t value) {
    uint64_t& pixel = shared_.pixels[index];
    pixel = std::max(pixel, value);
  }

  Shared& shared_;
  bool alone_;
  std::array<Hit, 32> pending_{};  // alone: hits whose pixels are on their way; value 0 for none
  size_t next_pending_ = 0;
  uint32_t capacity_;
  std::vector<Hit> hits_;
  std::vector<uint32_t> filled_;
};

void paint_chunk(Shared& shared, uint64_t chunk, TileBins& bins) {
  const PaintJob& job = shared.job;
  const ChaosMaps& chaos = *job.chaos;
  const PaintColors& colors = *job.colors;
  const auto levels = static_cast<uint32_t>(colors.level_count);
  RandomStream random = random_stream(job.seed, chunk);
  size_t history[ifs_color_levels] = {};
  uint32_t position = 0;
  PlanePoint p = start_point(chaos);
  for (int n = 0; n < warm_up_moves; ++n) {
    const size_t k = choose_map(chaos, static_cast<uint32_t>(random.next() >> 32));
    p = chaos.maps[k].apply(p);
    history[position] = chaos.source[k];
    if (++position == levels) position = 0;
  }
  const uint64_t first = chunk * paint_chunk_points;
  const uint64_t end = std::min(job.points, first + paint_chunk_points);
  for (uint64_t n = first; n < end; ++n) {
    const uint64_t r = random.next();
    const size_t k = choose_map(chaos, static_cast<uint32_t>(r >> 32));
    p = chaos.maps[k].apply(p);
    history[position] = chaos.source[k];
    // A level from 0 to levels - 1, and the designer's rule for its colour.
    const auto level = static_cast<uint32_t>(((r & 0xffffffffu) * levels) >> 32);
    const uint32_t j = paint_history_entry(position, level, levels);
    const uint8_t color = colors.levels[history[j]][paint_color_column(level)];
    if (color != 0) {
      const PlanePoint at = job.view.apply(p);
      // Written so that NaN fails too.
      if (at.x >= 0 && at.x < job.width && at.y >= 0 && at.y < job.height) {
        bins.add(static_cast<size_t>(at.y) * job.width + static_cast<size_t>(at.x),
                 (n + 1) << 8 | color);
      }
    }
    if (++position == levels) position = 0;
  }
}

void work(Shared& shared, TileBins& bins, bool reports) {
  const PaintJob& job = shared.job;
  const uint64_t chunks = (job.points + paint_chunk_points - 1) / paint_chunk_points;
  auto last_report = Clock::now();
  for (;;) {
    if (job.cancel != nullptr && job.cancel->load(std::memory_order_relaxed)) return;
    const uint64_t chunk = shared.next_chunk.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= chunks) break;
    paint_chunk(shared, chunk, bins);
    const uint64_t done =
        std::min(job.points, (chunk + 1) * paint_chunk_points) - chunk * paint_chunk_points;
    const uint64_t total = shared.points_done.fetch_add(done, std::memory_order_relaxed) + done;
    if (reports && job.progress && Clock::now() - last_report >= progress_interval) {
      last_report = Clock::now();
      job.progress(total);
    }
  }
  bins.flush();
}

}  // namespace

bool run_paint(const PaintJob& job, std::vector<uint64_t>& pixels) {
  pixels.assign(size_t{job.width} * job.height, 0);
  Shared shared(job, pixels);
  // Made before the threads start, so that a failure to get them is the caller's exception.
  std::vector<TileBins> bins;
  const unsigned threads = std::max(1u, job.threads);
  for (unsigned t = 0; t < threads; ++t) bins.emplace_back(shared, threads == 1);
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < job.threads; ++t) {
    try {
      helpers.emplace_back(work, std::ref(shared), std::ref(bins[t]), false);
    } catch (const std::system_error&) {
      break;  // the threads there are share the work
    }
  }
  work(shared, bins[0], true);
  for (std::thread& helper : helpers) helper.join();
  return job.cancel == nullptr || !job.cancel->load();
}
