// designer on the page, through the browser backend.
#include "designer/designer.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "backends/web/web_backend.h"
#include "designer/design.h"
#include "designer/session_kind.h"
#include "ifs/ifs_writer.h"

namespace {

std::string ifs_text;  // the latest web_design_ifs

}  // namespace

// What the page asks of the design while the program waits for a key: its
// parts, for the list of kept designs, and the design as an IFS file
// (Download IFS), named after name as a file of that name would be; ""
// when it cannot be written. The text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t web_design_parts() { return design.part_count; }

extern "C" EMSCRIPTEN_KEEPALIVE const char* web_design_ifs(const char* name) {
  std::string token = design_name_from_path(name);
  ifs_text = design_to_ifs(design, token.empty() ? "design" : token);
  return ifs_text.c_str();
}

int main() {
  install_web_backend(designer_sessions);
  return designer_main();
}
