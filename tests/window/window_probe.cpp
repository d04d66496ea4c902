// A small program on the window backend for the window tests. "keys" prints
// every code get_key returns, one per line; "work" draws for ever, polling
// the keyboard as a long picture does; "beep" beeps twice, says "beeped" and
// goes on as "keys". Each says "ready" first, once the window is open.
#include <cstdio>
#include <cstring>

#include "screen/screen.h"
#include "screen/window_backend.h"

int main(int argc, char** argv) {
  install_window_backend();
  const char* mode = argc > 1 ? argv[1] : "keys";
  const bool work = std::strcmp(mode, "work") == 0;
  if (set_video_mode(video_mode_vga) == 0) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  if (work) {
    for (int16_t step = 0;; step = static_cast<int16_t>((step + 1) % 480)) {
      set_color(static_cast<int16_t>(step % 16));
      move_to(0, step);
      line_to(639, static_cast<int16_t>(479 - step));
      key_pressed();
    }
  }
  if (std::strcmp(mode, "beep") == 0) {
    beep();
    beep();
    std::printf("beeped\n");
    std::fflush(stdout);
  }
  for (;;) {
    std::printf("%d\n", get_key());
    std::fflush(stdout);
  }
}
