// triangle in a window.
#include "backends/sdl/window_backend.h"
#include "common/command_line.h"
#include "common/standard_streams.h"
#include "triangle/triangle.h"

namespace {

// Runs the triangle demonstration from the command line: main reads the window options, installs
// the window backend with them, then hands over to triangle_main.
constexpr ProgramTexts triangle_texts{
    .name = "triangle",
    .arguments = window_arguments,
    .purpose = "Arboria's triangle demonstration: the Sierpinski triangle drawn, then painted.",
    .details =
        "Keys:\n"
        "  any key  after the drawing: clear the screen and paint\n"
        "  any key  after the painting: end\n",
    .manual = "arboria-triangle",
    .options = window_option_table,
};

}  // namespace

int main(int argc, char** argv) {
  keep_standard_streams_open();
  WindowOptions options;
  // Tests whether a status is present, not its value, so a status of 0 also ends the program here.
  if (const auto status = read_window_command_line(argc, argv, triangle_texts, &options)) {
    return *status;
  }
  // Comes before triangle_main, whose very first call sets the video mode.
  install_window_backend(options);
  return triangle_main();
}
