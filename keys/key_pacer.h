// The pacing of a live backend (the window, the page) while its program
// works: the program polls the keyboard thousands of times a second, so the
// clock is read only at every so many polls; and the backend's own work
// (events, showing the screen) comes at most every interval, and after a
// slow turn later still, so that it takes no more than one share of the
// program's time.
#pragma once
#include <algorithm>
#include <cstdint>

class KeyPollPacer {
 public:
  explicit constexpr KeyPollPacer(uint32_t polls_per_clock_read)
      : polls_per_clock_read_(polls_per_clock_read) {}

  // True at every polls_per_clock_read-th poll.
  constexpr bool clock_due() {
    if (++polls_ < polls_per_clock_read_) return false;
    polls_ = 0;
    return true;
  }

 private:
  uint32_t polls_per_clock_read_;
  uint32_t polls_ = 0;
};

// When the backend's next turn is due after one that ran from start to end:
// at least interval after it, and share - 1 times its length after it.
template <class Time>
constexpr Time next_turn_time(Time start, Time end, Time interval, Time share) {
  return end + std::max(interval, (end - start) * (share - 1));
}
