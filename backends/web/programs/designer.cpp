// designer on the page, through the browser backend.
#include "designer/designer.h"

#include <emscripten.h>

#include <cstdint>

#include "backends/web/web_backend.h"
#include "designer/design.h"
#include "designer/session_kind.h"

// The parts of the design, for the page's list of kept designs; the page
// asks while the program waits for a key.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t web_design_parts() { return design.part_count; }

int main() {
  install_web_backend(designer_sessions);
  return designer_main();
}
