// A progress bar with the time left, on standard error when it is a
// terminal, shown once the run has taken a second.
#pragma once
#include <chrono>
#include <cstdint>

class ProgressBar {
 public:
  // enabled: standard error is a terminal.
  explicit ProgressBar(bool enabled);

  // A new stage of the run ("drawing", "writing") of total steps.
  void start_stage(const char* label, uint64_t total);
  // done of the stage's steps are done; redraws at most ten times a second.
  void update(uint64_t done);
  // Takes the bar off the line.
  void finish();

 private:
  using Clock = std::chrono::steady_clock;

  void draw(uint64_t done);

  bool enabled_ = false;
  bool shown_ = false;
  Clock::time_point run_start_;
  Clock::time_point stage_start_;
  Clock::time_point last_draw_;
  const char* label_ = "";
  uint64_t total_ = 0;
};
