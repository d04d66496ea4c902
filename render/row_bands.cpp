// The rows of a band are taken one by one from a shared counter, by as many
// threads as could be started.
#include "render/row_bands.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr uint32_t rows_per_thread = 8;
// A band of a narrow picture still holds this many pixels, so that threads are started for a
// fair share of work; a band of a wide one at most the larger number, whatever the threads.
constexpr uint64_t least_band_pixels = uint64_t{1} << 20;
constexpr uint64_t most_band_pixels = uint64_t{1} << 23;

// Threads past the processor's cores only add their start to every band.
unsigned band_threads(unsigned asked) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp(asked, 1u, cores);
}

uint32_t band_rows(uint32_t width, uint32_t height, unsigned threads) {
  const uint64_t row_pixels = std::max(width, 1u);
  const uint64_t wanted =
      std::max(uint64_t{threads} * rows_per_thread, least_band_pixels / row_pixels);
  const uint64_t most = std::max<uint64_t>(1, most_band_pixels / row_pixels);
  return static_cast<uint32_t>(std::min({wanted, most, uint64_t{height}}));
}

}  // namespace

RowBands::RowBands(uint32_t width, uint32_t height, unsigned threads,
                   std::function<void(uint32_t y, uint8_t* row)> fill, uint32_t pixel_bytes)
    : width_(width),
      height_(height),
      row_bytes_(size_t{width} * pixel_bytes),
      threads_(band_threads(threads)),
      fill_(std::move(fill)),
      band_rows_(band_rows(width, height, threads_)),
      band_(size_t{band_rows_} * row_bytes_) {}

const uint8_t* RowBands::row(uint32_t y) {
  if (!filled_ || y < band_first_ || y >= band_first_ + band_rows_) fill_band(y);
  return band_.data() + size_t{y - band_first_} * row_bytes_;
}

void RowBands::fill_band(uint32_t first) {
  band_first_ = first;
  filled_ = true;
  const uint32_t rows = std::min(band_rows_, height_ - first);
  std::atomic<uint32_t> next{0};
  const auto fill_rows = [&] {
    for (uint32_t r = next++; r < rows; r = next++) {
      fill_(first + r, band_.data() + size_t{r} * row_bytes_);
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads_ && t < rows; ++t) {
    try {
      helpers.emplace_back(fill_rows);
    } catch (const std::system_error&) {
      break;  // the threads there are share the rows
    }
  }
  fill_rows();
  for (std::thread& helper : helpers) helper.join();
}
