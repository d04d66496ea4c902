// The rows of a band are taken one by one from a shared counter, by as many
// threads as could be started.
#include "tools/render/row_bands.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr uint32_t rows_per_thread = 8;

}  // namespace

RowBands::RowBands(uint32_t width, uint32_t height, unsigned threads,
                   std::function<void(uint32_t y, uint8_t* row)> fill)
    : width_(width),
      height_(height),
      threads_(std::max(1u, threads)),
      fill_(std::move(fill)),
      band_rows_(std::min(height, threads_ * rows_per_thread)),
      band_(size_t{band_rows_} * width * 3) {}

const uint8_t* RowBands::row(uint32_t y) {
  if (!filled_ || y < band_first_ || y >= band_first_ + band_rows_) fill_band(y);
  return band_.data() + size_t{y - band_first_} * width_ * 3;
}

void RowBands::fill_band(uint32_t first) {
  band_first_ = first;
  filled_ = true;
  const uint32_t rows = std::min(band_rows_, height_ - first);
  std::atomic<uint32_t> next{0};
  const auto fill_rows = [&] {
    for (uint32_t r = next++; r < rows; r = next++) {
      fill_(first + r, band_.data() + size_t{r} * width_ * 3);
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
