// run_density: the job cut into chunks of points, the chunks shared out to threads, each chunk's
// hits counted into the shared grid tile by tile.
#include "render/engine/density_engine.h"

#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "common/uninitialised_array.h"
#include "render/engine/density_tiles.h"
#include "render/engine/density_walk.h"
#include "render/engine/joined_thread.h"

namespace {

using density::streams_per_chunk;

// The cut of the work, which fixes every random stream: it depends on nothing but the job.
constexpr uint64_t chunk_points = uint64_t{1} << 20;
// Steps of a chunk's streams between two binnings (16 K hits, in L2 beside the buckets) and
// looks at the cancel flag.
constexpr uint32_t walk_steps = 1u << 10;
constexpr auto progress_interval = std::chrono::milliseconds(100);
constexpr auto cancel_poll = std::chrono::milliseconds(20);
constexpr uintptr_t prefault_piece = uintptr_t{16} << 20;  // made ready between two looks

density::WalkMaps walk_maps_of(const DensityJob& job) {
  density::WalkMaps maps = density::prepare_walk_maps(job.maps, job.width, job.height);
  maps.start_x = density::walk_float(job.start_x);
  maps.start_y = density::walk_float(job.start_y);
  return maps;
}

void check_job(const DensityJob& job) {
  const auto refuse = [](const std::string& what) {
    throw std::invalid_argument("density job: " + what);
  };
  if (job.maps.empty() || job.maps.size() > density::max_walk_maps) {
    refuse("it needs 1 to 255 maps, not " + std::to_string(job.maps.size()));
  }
  for (size_t k = 0; k < job.maps.size(); ++k) {
    const DensityMap& m = job.maps[k];
    for (const double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
      if (!std::isfinite(v))
        refuse("map " + std::to_string(k + 1) + " has a number that is not finite");
    }
    if (k > 0 && k + 1 < job.maps.size() && m.threshold < job.maps[k - 1].threshold) {
      refuse("the threshold of map " + std::to_string(k + 1) + " is below the one before it");
    }
  }
  if (!std::isfinite(job.start_x) || !std::isfinite(job.start_y)) {
    refuse("the point it starts from is not finite");
  }
  if (job.width < 1 || job.width > 65536 || job.height < 1 || job.height > 65536 ||
      (job.width == 65536 && job.height == 65536)) {
    refuse("a grid of " + std::to_string(job.width) + " x " + std::to_string(job.height) +
           " pixels is not 1..65536 each way (and not both 65536)");
  }
}

struct Run {
  Run(const DensityJob& j, density::DensityTiles& t) : job(j), maps(walk_maps_of(j)), tiles(t) {}

  const DensityJob& job;
  density::WalkMaps maps;
  density::DensityTiles& tiles;
  uint64_t chunks = 0;
  std::atomic<uint64_t> next_chunk{0};
  std::atomic<uint64_t> points_done{0};
  std::atomic<bool> stop{false};
  std::mutex finished_lock;
  std::condition_variable finished_signal;
  unsigned finished = 0;
  std::exception_ptr failure;  // the first thing a worker could not do, under finished_lock

  bool stopping() const {
    return stop.load(std::memory_order_relaxed) ||
           (job.cancel != nullptr && job.cancel->load(std::memory_order_relaxed));
  }
};

// One thread's buffers, made before the threads start so that a failure to get them is the
// caller's exception and not the end of the program.
struct Workspace {
  // One piece of walk() at a time; left as the system gives them, for the worker to write
  // first, side by side with the others.
  std::unique_ptr<uint32_t[]> tiles;
  std::unique_ptr<uint32_t[]> hits;
  density::TileBuckets buckets;
};

void run_chunks(Run& run, Workspace& work) {
  density::WalkStreams streams;
  for (;;) {
    const uint64_t chunk = run.next_chunk.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= run.chunks) break;
    uint64_t left = std::min(chunk_points, run.job.points - chunk * chunk_points);
    density::start_streams(run.maps, run.job.seed, chunk, streams);
    while (left > 0) {
      if (run.stopping()) return;
      const uint64_t steps64 =
          std::min<uint64_t>(walk_steps, (left + streams_per_chunk - 1) / streams_per_chunk);
      const uint32_t steps = static_cast<uint32_t>(steps64);
      const uint64_t points = std::min<uint64_t>(left, steps64 * streams_per_chunk);
      const unsigned plotting_in_last =
          static_cast<unsigned>(points - (steps64 - 1) * streams_per_chunk);
      density::walk(run.maps, streams, steps, plotting_in_last, work.tiles.get(), work.hits.get());
      run.tiles.add(work.tiles.get(), work.hits.get(), size_t{steps} * streams_per_chunk,
                    work.buckets);
      left -= points;
      run.points_done.fetch_add(points, std::memory_order_relaxed);
    }
  }
}

// The tiles that member `index` of a crew of `size` finishes.
struct TileRange {
  uint32_t first, end;
};
TileRange tiles_of(uint32_t tiles, unsigned index, unsigned size) {
  const auto at = [&](unsigned i) { return static_cast<uint32_t>(uint64_t{tiles} * i / size); };
  return {at(index), at(index + 1)};
}

// The threads that walk stay to finish the grid, so that no threads are started for it: once
// every one has walked, each counts what its own tiles' queues still hold; once all have
// counted, one makes room for the many; then each turns its tiles' banks into them. A crew may
// have more members than walkers, for a short run's finish.
class Crew {
 public:
  Crew(Run& run, DensityGrid& grid, unsigned size)
      : run_(run), grid_(grid), size_(size), largest_(size, 0), step_(size, StepDone{this}) {}

  void finish(unsigned index) {
    const TileRange mine = tiles_of(run_.tiles.tiles(), index, size_);
    step_.arrive_and_wait();
    if (finishing_) run_.tiles.count_rest(mine.first, mine.end);
    step_.arrive_and_wait();
    if (!finishing_) return;
    try {
      largest_[index] = run_.tiles.finish(mine.first, mine.end, grid_);
    } catch (...) {
      fail(std::current_exception());
    }
  }
  // For each member that could not be started, so that the others do not wait for it.
  void leave() { step_.arrive_and_drop(); }

  uint32_t largest() const { return *std::max_element(largest_.begin(), largest_.end()); }

 private:
  struct StepDone {
    Crew* crew;
    void operator()() noexcept { crew->step_done(); }
  };

  // Between the steps, on one member while the others wait.
  void step_done() noexcept {
    if (steps_++ == 0) {
      std::lock_guard lock(run_.finished_lock);
      finishing_ = !run_.failure && !run_.stopping();
      return;
    }
    if (!finishing_) return;
    try {
      run_.tiles.place_many(grid_);
    } catch (...) {
      finishing_ = false;
      fail(std::current_exception());
    }
  }
  void fail(std::exception_ptr failure) {
    std::lock_guard lock(run_.finished_lock);
    if (!run_.failure) run_.failure = failure;
  }

  Run& run_;
  DensityGrid& grid_;
  unsigned size_;
  std::vector<uint32_t> largest_;  // of each member's many
  unsigned steps_ = 0;
  bool finishing_ = false;  // set between the steps
  std::barrier<StepDone> step_;
};

// Member `index` of the crew: first one of the walkers, if it has a workspace.
void run_worker(Run& run, Workspace* work, Crew& crew, unsigned index, unsigned walkers) {
  std::exception_ptr failure;
  if (work != nullptr) {
    try {
      run_chunks(run, *work);
      if (!run.stopping()) {
        run.tiles.add_rest(work->buckets);
        // While the others walk their last chunks; each worker from a tile of its own.
        run.tiles.count_queued(
            static_cast<uint32_t>(uint64_t{run.tiles.tiles()} * index / walkers));
      }
    } catch (...) {
      failure = std::current_exception();
      run.stop.store(true);
    }
  }
  {
    std::lock_guard lock(run.finished_lock);
    if (failure && !run.failure) run.failure = failure;
    ++run.finished;
    run.finished_signal.notify_one();
  }
  crew.finish(index);
}

// The grid's fresh pages, which the main thread has the system zero a piece at a time while the
// workers run, between its looks at them: the workers' hits and the finish then find them ready.
class Prefault {
 public:
  template <class T>
  void add(GridArray<T>& array) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(array.data()) + page - 1) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(array.data() + array.size()) & ~(page - 1);
    if (to > from) spans_.push_back({from, to});
  }
  bool done() const { return next_ >= spans_.size(); }

  // Has the next piece made ready; false when there is none, or the system cannot do it.
  bool some() {
    while (!done()) {
      Span& span = spans_[next_];
      if (span.at >= span.end) {
        ++next_;
        continue;
      }
      const uintptr_t piece = std::min<uintptr_t>(prefault_piece, span.end - span.at);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
      // Zero pages where none are yet; pages already written keep what they hold.
      if (madvise(reinterpret_cast<void*>(span.at), piece, MADV_POPULATE_WRITE) != 0) break;
#else
      break;
#endif
      span.at += piece;
      return true;
    }
    next_ = spans_.size();  // nothing more to do, or a system that cannot
    return false;
  }

 private:
  struct Span {
    uintptr_t at, end;
  };
  std::vector<Span> spans_;
  size_t next_ = 0;
};

// Waits for the workers, passing on progress and cancellation, and making pages ready meanwhile.
void watch(Run& run, unsigned workers, Prefault& prefault) {
  auto last_report = std::chrono::steady_clock::now();
  std::unique_lock lock(run.finished_lock);
  const auto all_finished = [&] { return run.finished == workers; };
  for (;;) {
    if (all_finished()) return;
    bool prepared = false;
    if (!prefault.done()) {
      lock.unlock();
      prepared = prefault.some();
      lock.lock();
    }
    if (!prepared && run.finished_signal.wait_for(lock, cancel_poll, all_finished)) return;
    if (run.job.cancel != nullptr && run.job.cancel->load(std::memory_order_relaxed)) {
      run.stop.store(true, std::memory_order_relaxed);
    }
    const auto now = std::chrono::steady_clock::now();
    if (run.job.progress && now - last_report >= progress_interval) {
      last_report = now;
      lock.unlock();
      run.job.progress(run.points_done.load(std::memory_order_relaxed));
      lock.lock();
    }
  }
}

// Without threads (the page's build has none): the chunks one after another on the caller's
// thread, as one worker takes them, with progress passed on between them. run_chunks runs the
// chunks from run.next_chunk up to run.chunks: here one at a time.
void run_inline(Run& run, Workspace& work) {
  const uint64_t chunks = run.chunks;
  auto last_report = std::chrono::steady_clock::now();
  for (uint64_t chunk = 0; chunk < chunks && !run.stopping(); ++chunk) {
    run.next_chunk.store(chunk, std::memory_order_relaxed);
    run.chunks = chunk + 1;
    run_chunks(run, work);
    const auto now = std::chrono::steady_clock::now();
    if (run.job.progress && now - last_report >= progress_interval) {
      last_report = now;
      run.job.progress(run.points_done.load(std::memory_order_relaxed));
    }
  }
  run.chunks = chunks;
  if (!run.stopping()) run.tiles.add_rest(work.buckets);
}

}  // namespace

DensityGrid density_grid_of(uint32_t width, uint32_t height, const std::vector<uint32_t>& counts,
                            const std::vector<uint64_t>& color_sums) {
  DensityGrid grid;
  grid.width = width;
  grid.height = height;
  const size_t pixels = size_t{width} * height;
  grid.cells.assign_zeros(pixels);
  const size_t tiles = (pixels + density::tile_pixels - 1) >> density::tile_shift;
  grid.many_first.assign(tiles + 1, 0);
  grid.tile_hit.assign(tiles, 0);
  for (size_t at = 0; at < pixels; ++at) {
    const size_t tile = at >> density::tile_shift;
    if ((at & (density::tile_pixels - 1)) == 0) {
      grid.many_first[tile] = static_cast<uint32_t>(grid.many.size());
    }
    const uint32_t count = counts[at];
    const uint64_t sum = color_sums[at];
    if (count == 0 && sum == 0) continue;
    grid.tile_hit[tile] = 1;
    if (count < density::hits_per_wrap && count > 0 && sum <= density::cell_color_mask) {
      grid.cells[at] = density::packed_cell(count, static_cast<uint32_t>(sum));
      continue;
    }
    const uint32_t place = static_cast<uint32_t>(grid.many.size() - grid.many_first[tile]);
    grid.cells[at] = density::many_mark | place;
    grid.many.push_back({count, sum});
  }
  grid.largest = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  grid.many_first[tiles] = static_cast<uint32_t>(grid.many.size());
  return grid;
}

bool run_density(const DensityJob& job, DensityGrid& grid) {
  check_job(job);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = job.caller_thread_only ? 1 : job.threads == 0 ? cores : job.threads;
  const size_t pixels = size_t{job.width} * job.height;

  grid.width = job.width;
  grid.height = job.height;
  // Fresh zeros: each worker's first hits in a page have it zeroed, side by side.
  grid.cells.assign_zeros(pixels);
  grid.many.clear();
  grid.many_first.clear();
  grid.tile_hit.clear();
  const uint64_t chunks = job.points / chunk_points + (job.points % chunk_points != 0 ? 1 : 0);
  const unsigned workers = static_cast<unsigned>(std::min<uint64_t>(threads, chunks));
  density::DensityTiles tiles(grid, job.points, workers);
  Run run(job, tiles);
  run.chunks = chunks;

  std::vector<Workspace> work(workers);
  for (unsigned i = 0; i < workers; ++i) {
    work[i].tiles = uninitialised_array<uint32_t>(walk_steps * streams_per_chunk);
    work[i].hits = uninitialised_array<uint32_t>(walk_steps * streams_per_chunk);
    work[i].buckets = tiles.make_buckets();
  }
  if (job.caller_thread_only) {
    if (workers == 1) run_inline(run, work[0]);
    if (run.stopping()) return false;
    tiles.count_rest(0, tiles.tiles());
    tiles.place_many(grid);
    grid.largest = std::max(grid.largest, tiles.finish(0, tiles.tiles(), grid));
  } else {
    const unsigned size = std::max(workers, std::min(threads, tiles.tiles()));
    Crew crew(run, grid, size);
    {
      std::vector<JoinedThread> running;
      running.reserve(size);
      try {
        for (unsigned i = 0; i < size; ++i) {
          Workspace* walker = i < workers ? &work[i] : nullptr;
          running.emplace_back(
              [&run, walker, &crew, i, workers] { run_worker(run, walker, crew, i, workers); });
        }
      } catch (...) {
        run.stop.store(true);
        for (size_t i = running.size(); i < size; ++i) crew.leave();
        throw;  // the threads that did start are joined on the way out
      }
      Prefault prefault;
      prefault.add(grid.cells);
      watch(run, size, prefault);
    }
    if (run.failure) std::rethrow_exception(run.failure);
    if (run.stopping()) return false;
    grid.largest = std::max(grid.largest, crew.largest());
  }
  if (job.progress) job.progress(job.points);
  return true;
}
