// The paint method's chunks, run by a pool of threads, each pixel keeping
// the hit of the highest point number with an atomic maximum.
#include "render/paint_method.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "designer/paint.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto progress_interval = std::chrono::milliseconds(100);

struct Shared {
  const PaintJob& job;
  std::vector<uint64_t>& pixels;
  std::atomic<uint64_t> next_chunk{0};
  std::atomic<uint64_t> points_done{0};
};

void keep_latest(uint64_t& pixel, uint64_t value) {
  std::atomic_ref<uint64_t> cell(pixel);
  uint64_t old = cell.load(std::memory_order_relaxed);
  while (old < value && !cell.compare_exchange_weak(old, value, std::memory_order_relaxed)) {
  }
}

// Hits wait a few points between finding their pixel and being kept, while
// the pixel's memory is fetched: each keep is an atomic that would otherwise
// stall on a cache miss. A maximum does not care about the order.
class PendingHits {
 public:
  explicit PendingHits(std::vector<uint64_t>& pixels) : pixels_(pixels) {}

  void add(size_t index, uint64_t value) {
    __builtin_prefetch(&pixels_[index], 1);
    Hit& slot = hits_[next_];
    if (slot.value != 0) keep_latest(pixels_[slot.index], slot.value);
    slot = {index, value};
    next_ = (next_ + 1) % hits_.size();
  }

  // Keeps the hits still waiting.
  void flush() {
    for (Hit& hit : hits_) {
      if (hit.value != 0) keep_latest(pixels_[hit.index], hit.value);
      hit = {};
    }
  }

 private:
  struct Hit {
    size_t index = 0;
    uint64_t value = 0;  // 0: none
  };
  std::vector<uint64_t>& pixels_;
  std::array<Hit, 32> hits_{};
  size_t next_ = 0;
};

void paint_chunk(Shared& shared, uint64_t chunk) {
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
  PendingHits pending(shared.pixels);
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
        pending.add(static_cast<size_t>(at.y) * job.width + static_cast<size_t>(at.x),
                    (n + 1) << 8 | color);
      }
    }
    if (++position == levels) position = 0;
  }
  pending.flush();
}

void work(Shared& shared, bool reports) {
  const PaintJob& job = shared.job;
  const uint64_t chunks = (job.points + paint_chunk_points - 1) / paint_chunk_points;
  auto last_report = Clock::now();
  for (;;) {
    if (job.cancel != nullptr && job.cancel->load(std::memory_order_relaxed)) return;
    const uint64_t chunk = shared.next_chunk.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= chunks) return;
    paint_chunk(shared, chunk);
    const uint64_t done =
        std::min(job.points, (chunk + 1) * paint_chunk_points) - chunk * paint_chunk_points;
    const uint64_t total = shared.points_done.fetch_add(done, std::memory_order_relaxed) + done;
    if (reports && job.progress && Clock::now() - last_report >= progress_interval) {
      last_report = Clock::now();
      job.progress(total);
    }
  }
}

}  // namespace

bool run_paint(const PaintJob& job, std::vector<uint64_t>& pixels) {
  pixels.assign(size_t{job.width} * job.height, 0);
  Shared shared{job, pixels};
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < job.threads; ++t) {
    try {
      helpers.emplace_back(work, std::ref(shared), false);
    } catch (const std::system_error&) {
      break;  // the threads there are share the work
    }
  }
  work(shared, true);
  for (std::thread& helper : helpers) helper.join();
  return job.cancel == nullptr || !job.cancel->load();
}
