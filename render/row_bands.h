// A picture's rows worked out a band at a time by several threads and
// handed to the PNG writer one by one, so that the tone mapping keeps up
// with the compression without a picture-sized buffer.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

class RowBands {
 public:
  // fill(y, row) puts row y's pixel_bytes * width bytes into row; it is called
  // from up to threads threads (no more than the cores) at once, for different rows.
  RowBands(uint32_t width, uint32_t height, unsigned threads,
           std::function<void(uint32_t y, uint8_t* row)> fill, uint32_t pixel_bytes = 3);

  // Row y, worked out with the rest of its band when the band is new. Rows
  // are asked for top to bottom.
  const uint8_t* row(uint32_t y);

 private:
  void fill_band(uint32_t first);

  uint32_t width_ = 0, height_ = 0;
  size_t row_bytes_ = 0;
  unsigned threads_ = 1;
  std::function<void(uint32_t y, uint8_t* row)> fill_;
  uint32_t band_rows_ = 0;
  uint32_t band_first_ = 0;  // the first row the band holds
  bool filled_ = false;
  std::vector<uint8_t> band_;
};
