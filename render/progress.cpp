// The bar is one line redrawn in place with a carriage return.
#include "render/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Turns counts of finished steps into a one-line bar, throttled by the clock. start_stage sets the
// label, the total and the moment the estimate is measured from; update drops calls that come too
// early in the run or too soon after the last drawing, and draw prints the line. shown_ links
// them: it turns on with a drawing and lets finish erase only a line that is there.
constexpr auto show_after = std::chrono::seconds(1);
constexpr auto redraw_interval = std::chrono::milliseconds(100);
constexpr int bar_width = 30;

// "1:05" for 65 seconds, "2:03:04" past an hour.
std::string time_left_text(double seconds) {
  constexpr double longest = 1e9;  // keeps the conversion defined
  const auto whole =
      static_cast<long long>(std::ceil(seconds < longest ? std::max(seconds, 0.0) : longest));
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

ProgressBar::ProgressBar(bool enabled)
    : enabled_(enabled), run_start_(Clock::now()), stage_start_(run_start_) {}

void ProgressBar::start_stage(const char* label, uint64_t total) {
  label_ = label;
  total_ = total;
  stage_start_ = Clock::now();
}

void ProgressBar::update(uint64_t done) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - run_start_ < show_after || (shown_ && now - last_draw_ < redraw_interval)) return;
  last_draw_ = now;
  draw(done);
}

void ProgressBar::draw(uint64_t done) {
  const double share = total_ == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total_);
  const double elapsed = std::chrono::duration<double>(Clock::now() - stage_start_).count();
  std::string left = "";
  // A quarter done after 10 s gives 10 * 0.75 / 0.25, so "0:30 left"; a share of 0 would divide by
  // zero.
  if (share > 0 && share < 1) left = time_left_text(elapsed * (1 - share) / share) + " left";
  const int filled = static_cast<int>(share * bar_width);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(bar_width, '.');
  // The padded fields cover what a longer line left behind, as the carriage return itself erases
  // nothing.
  std::fprintf(stderr, "\r%-8s [%s] %3d%%  %-14s", label_, bar.c_str(),
               static_cast<int>(share * 100), left.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressBar::finish() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}
