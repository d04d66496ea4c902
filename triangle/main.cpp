// triangle in a window.
#include "screen/window_backend.h"
#include "triangle/triangle.h"

int main() {
  install_window_backend();
  return triangle_main();
}
