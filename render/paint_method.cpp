// The paint method's chunks, run by a pool of threads, each walking eight
// chunks side by side and binning their hits by tile of the picture.
#include "render/paint_method.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "render/paint_tiles.h"
#include "render/paint_walk.h"
#include "render/render_command_line.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto progress_interval = std::chrono::milliseconds(100);

// A cell holds the chunk's number + 1 in 24 bits.
static_assert((max_render_points + paint_chunk_points - 1) / paint_chunk_points < (1u << 24) - 1);
static_assert(paint_chunk_points % paint::walk_steps == 0);

struct Shared {
  const PaintJob& job;
  const paint::WalkPlan& plan;
  const std::vector<uint8_t>& cell_code;  // of each code of the walk
  uint64_t chunks = 0;
  uint8_t* cells = nullptr;
  size_t cell_bytes = 0;
  unsigned threads = 1;
  std::atomic<uint64_t> next_group{0};
  std::atomic<uint64_t> points_done{0};
};

// A thread's walk and where its moves land.
struct Walker {
  Walker(paint::PaintTiles& tiles, uint64_t hits, unsigned threads) : bins(tiles, hits, threads) {}

  paint::WalkLanes lanes;
  alignas(64) uint32_t pixels[paint::walk_steps * paint::walk_lanes];
  alignas(64) uint32_t codes[paint::walk_steps * paint::walk_lanes];
  paint::PaintBins bins;
};

// Chunks first to first + walk_lanes - 1 (those there are); returns their points.
uint64_t paint_group(Shared& shared, uint64_t first, Walker& walker) {
  using paint::walk_lanes;
  const PaintJob& job = shared.job;
  const paint::WalkPlan& plan = shared.plan;
  paint::start_lanes(plan, job.seed, first, walker.lanes);
  walker.bins.start_group(static_cast<uint32_t>(first / walk_lanes));
  uint32_t steps[walk_lanes];
  uint32_t most = 0;
  uint64_t points = 0;
  for (unsigned l = 0; l < walk_lanes; ++l) {
    const uint64_t chunk = first + l;
    const uint64_t begin = std::min(job.points, chunk * paint_chunk_points);
    steps[l] = static_cast<uint32_t>(std::min(job.points - begin, paint_chunk_points));
    most = std::max(most, steps[l]);
    points += steps[l];
  }
  const uint8_t* color_of = shared.cell_code.data();
  for (uint32_t done = 0; done < most; done += paint::walk_steps) {
    paint::walk(plan, walker.lanes, walker.pixels, walker.codes);
    const uint32_t count = std::min(paint::walk_steps, most - done);
    for (uint32_t s = 0; s < count; ++s) {
      for (unsigned l = 0; l < walk_lanes; ++l) {
        const uint8_t color = color_of[walker.codes[s * walk_lanes + l]];
        if (color != 0 && done + s < steps[l]) {
          walker.bins.add(walker.pixels[s * walk_lanes + l], l, color);
        }
      }
    }
  }
  return points;
}

// The cells are fresh pages: each thread has the system clear its share of them at the start,
// side by side, rather than as hits first reach them, now and then under a tile's lock. Pages
// already written keep what they hold.
void clear_share(const Shared& shared, unsigned thread) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  constexpr uintptr_t huge_page = uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<uintptr_t>(shared.cells);
  const auto edge = [&](unsigned t) {
    const uintptr_t at = begin + shared.cell_bytes / shared.threads * t;
    return t == shared.threads ? begin + shared.cell_bytes
                               : (at + huge_page - 1) & ~(huge_page - 1);
  };
  const uintptr_t from = std::max(edge(thread), (begin + huge_page - 1) & ~(huge_page - 1));
  const uintptr_t to = edge(thread + 1) & ~(huge_page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)shared;
  (void)thread;
#endif
}

void work(Shared& shared, Walker& walker, unsigned thread) {
  clear_share(shared, thread);
  const PaintJob& job = shared.job;
  const bool reports = thread == 0;
  auto last_report = Clock::now();
  for (;;) {
    if (job.cancel != nullptr && job.cancel->load(std::memory_order_relaxed)) return;
    const uint64_t first =
        shared.next_group.fetch_add(1, std::memory_order_relaxed) * paint::walk_lanes;
    if (first >= shared.chunks) break;
    const uint64_t done = paint_group(shared, first, walker);
    const uint64_t total = shared.points_done.fetch_add(done, std::memory_order_relaxed) + done;
    if (reports && job.progress && Clock::now() - last_report >= progress_interval) {
      last_report = Clock::now();
      job.progress(total);
    }
  }
  walker.bins.flush();
}

// The cells' colour codes: in 2-byte cells the rank of each colour value among those the points
// can take, in as few bits as hold them; in 4-byte cells the values themselves.
std::vector<uint8_t> choose_cells(const PaintJob& job, const paint::WalkPlan& plan, uint64_t chunks,
                                  PaintPicture& picture) {
  std::array<uint8_t, 256> code_of_value{};
  unsigned values = 0;
  for (const uint8_t value : plan.color_of_code) code_of_value[value] = value != 0;
  for (uint8_t& code : code_of_value) {
    if (code != 0) code = static_cast<uint8_t>(++values);
  }
  const unsigned bits = std::max(1u, static_cast<unsigned>(std::bit_width(values)));
  picture = {};
  const size_t cells = size_t{job.width} * job.height;
  if (!job.narrow_cells || chunks > (0xffffu >> bits)) {
    for (unsigned value = 0; value < 256; ++value) {
      picture.value_of_code[value] = static_cast<uint8_t>(value);
    }
    picture.wide.assign_zeros(cells);
    return plan.color_of_code;
  }
  picture.color_bits = bits;
  for (unsigned value = 1; value < 256; ++value) {
    if (code_of_value[value] != 0)
      picture.value_of_code[code_of_value[value]] = static_cast<uint8_t>(value);
  }
  picture.narrow.assign_zeros(cells);
  std::vector<uint8_t> cell_code;
  for (const uint8_t value : plan.color_of_code) cell_code.push_back(code_of_value[value]);
  return cell_code;
}

template <class Cell>
void paint_cells(const Cell* cells, const PaintPicture& picture, const PaintColors& colors,
                 uint32_t width, bool alpha, uint8_t* row) {
  std::array<Rgb, 256> rgb;
  for (unsigned code = 0; code < 256; ++code) rgb[code] = colors.rgb[picture.value_of_code[code]];
  const Cell mask = static_cast<Cell>((1u << picture.color_bits) - 1);
  const size_t pixel_bytes = alpha ? 4 : 3;
  for (uint32_t x = 0; x < width; ++x) {
    uint8_t* out = row + x * pixel_bytes;
    const Cell cell = cells[x];
    std::memcpy(out, (cell == 0 ? colors.background : rgb[cell & mask]).data(), 3);
    if (alpha) out[3] = cell == 0 ? 0 : 255;
  }
}

}  // namespace

bool run_paint(const PaintJob& job, PaintPicture& picture) {
  const unsigned threads = std::max(1u, job.threads);
  const paint::WalkPlan plan =
      paint::prepare_walk_plan(*job.chaos, *job.colors, job.view, job.width, job.height);
  const uint64_t chunks = (job.points + paint_chunk_points - 1) / paint_chunk_points;
  const std::vector<uint8_t> cell_code = choose_cells(job, plan, chunks, picture);
  paint::PaintTiles tiles(picture.narrow.data(), picture.wide.data(), picture.size(),
                          picture.color_bits, threads > 1, paint::walk_lanes);
  Shared shared{job, plan, cell_code, chunks};
  shared.threads = threads;
  shared.cells = picture.narrow.empty() ? reinterpret_cast<uint8_t*>(picture.wide.data())
                                        : reinterpret_cast<uint8_t*>(picture.narrow.data());
  shared.cell_bytes =
      picture.size() * (picture.narrow.empty() ? sizeof(uint32_t) : sizeof(uint16_t));
  // Made before the threads start, so that a failure to get them is the caller's exception.
  std::vector<std::unique_ptr<Walker>> walkers;
  for (unsigned t = 0; t < threads; ++t) {
    walkers.push_back(std::make_unique<Walker>(tiles, job.points / threads, threads));
  }
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work, std::ref(shared), std::ref(*walkers[t]), t);
    } catch (const std::system_error&) {
      break;  // the threads there are share the work
    }
  }
  work(shared, *walkers[0], 0);
  for (std::thread& helper : helpers) helper.join();
  return job.cancel == nullptr || !job.cancel->load();
}

void paint_row(const PaintPicture& picture, const PaintColors& colors, uint32_t y, uint32_t width,
               bool alpha, uint8_t* row) {
  const size_t first = size_t{y} * width;
  if (!picture.narrow.empty()) {
    return paint_cells(picture.narrow.data() + first, picture, colors, width, alpha, row);
  }
  paint_cells(picture.wide.data() + first, picture, colors, width, alpha, row);
}
