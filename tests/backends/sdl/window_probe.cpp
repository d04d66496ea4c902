// A small program on the window backend for the window tests:
//   window_probe MODE [window options]
// "keys" prints every code get_key returns, one per line; "work" draws for
// ever, polling the keyboard as a long picture does; "beep" beeps twice,
// says "beeped" and goes on as "keys"; "frame" draws a white frame round
// the screen's edge and goes on as "keys". Each says "ready" first, once
// the window is open.
#include <cstdio>
#include <cstring>
#include <vector>

#include "backends/sdl/window_backend.h"
#include "screen/screen.h"

namespace {

constexpr ProgramTexts probe_texts{
    .name = "window_probe",
    .arguments = "MODE [options]",
    .purpose = "A program for the window tests.",
    .manual = "none",
    .options = window_option_table,
};

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "keys";
  std::vector<char*> options_argv = {argv[0]};
  for (int i = 2; i < argc; ++i) options_argv.push_back(argv[i]);
  WindowOptions options;
  if (const auto status = read_window_command_line(static_cast<int>(options_argv.size()),
                                                   options_argv.data(), probe_texts, &options)) {
    return *status;
  }
  install_window_backend(options);
  if (set_video_mode(video_mode_vga) == 0) return 2;
  if (std::strcmp(mode, "frame") == 0) {
    set_color(15);
    move_to(0, 0);
    line_to(639, 0);
    line_to(639, 479);
    line_to(0, 479);
    line_to(0, 0);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  if (std::strcmp(mode, "work") == 0) {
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
