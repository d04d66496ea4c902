// designer on the window backend.
#include "designer/designer.h"
#include "screen/window_backend.h"

int main() {
  install_window_backend();
  return designer_main();
}
