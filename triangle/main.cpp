// triangle in a window.
#include "common/command_line.h"
#include "common/standard_streams.h"
#include "screen/window_backend.h"
#include "triangle/triangle.h"

namespace {

constexpr ProgramTexts triangle_texts{
    .name = "triangle",
    .arguments = "[--help | --version]",
    .purpose = "Arboria's triangle demonstration: the Sierpinski triangle drawn, then painted.",
    .details =
        "Keys:\n"
        "  any key  after the drawing: clear the screen and paint\n"
        "  any key  after the painting: end\n",
    .manual = "arboria-triangle",
};

}  // namespace

int main(int argc, char** argv) {
  keep_standard_streams_open();
  if (const auto status = read_plain_command_line(argc, argv, triangle_texts)) return *status;
  install_window_backend();
  return triangle_main();
}
